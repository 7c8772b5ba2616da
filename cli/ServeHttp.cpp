/*
 * Serves the MeterBoard over HTTP with cpp-httplib. Start builds a server with a fixed thread
 * pool, short time-outs and a small body limit, adds the routes, binds, and runs the listen loop
 * on m_thread. Every route reads the board: the page, the meter list, one meter, its history,
 * metrics, and a server-sent event stream. The stream waits on the board's version number, and
 * m_streams caps how many streams are open. Stop closes the board first so waiting streams return,
 * then stops the server and joins its thread. The destructor runs Stop.
 */
#include "ServeHttp.h"

#include "LivePage.h"
#include "MetricsExposition.h"
#include "ServeJson.h"
#include "settings/WholeNumber.h"

#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr const char* kJson = "application/json";
// The page is told what changed at most this often, however many meters a round reads.
constexpr auto kEventGap = std::chrono::milliseconds(250);
// An idle event stream sends a comment this often, so a vanished browser is noticed.
constexpr auto kKeepAlive = std::chrono::seconds(10);
// History window in minutes when the request gives none.
constexpr int kDefaultMinutes = 10;
// 1440 minutes, one day.
constexpr int kMaxMinutes = 24 * 60;

// Sets the status and a body of the form {"error": message}.
void Error(httplib::Response& res, int status, const std::string& message)
{
    res.status = status;
    res.set_content(nlohmann::ordered_json{{"error", message}}.dump() + '\n', kJson);
}

void Json(httplib::Response& res, const nlohmann::ordered_json& json)
{
    res.set_content(json.dump() + '\n', kJson);
}

// The meter named in the path: nullopt (and the response set) when it is not a number (400)
// or not a meter on this bus (404).
std::optional<MeterBoard::Meter> PathMeter(const MeterBoard& board, const std::string& text,
                                           httplib::Response& res)
{
    // Spaces and tabs are refused separately from what WholeNumber rejects.
    const WholeNumber::Reading n = WholeNumber::Read(text, WholeNumber::Shape::Whole);
    if (!n.Ok() || text.find_first_of(" \t") != std::string::npos) {
        Error(res, 400, "not a meter address: " + text);
        return std::nullopt;
    }
    // Addresses outside 1..247 are not looked up. "300" gives 404 "no meter 300 on this bus",
    // while "abc" gave 400 above.
    const auto meter = n.whole >= 1 && n.whole <= 247 ? board.Find(static_cast<int>(n.whole))
                                                      : std::optional<MeterBoard::Meter>();
    if (!meter)
        Error(res, 404, "no meter " + text + " on this bus");
    return meter;
}

// The same clock and unit as the board's record times, so history cut-offs line up with them.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ServeHttp::ServeHttp(MeterBoard& board) : m_board(board) {}

ServeHttp::~ServeHttp()
{
    Stop();
}

std::optional<std::string> ServeHttp::Start(const ListenAddress& listen)
{
    m_server = std::make_unique<httplib::Server>();
    // Connections are served on a pool of kThreads threads.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    m_server->set_read_timeout(5, 0);
    m_server->set_write_timeout(5, 0);
    m_server->set_keep_alive_timeout(5);
    m_server->set_payload_max_length(4096); // no route takes a body
    AddRoutes();
    // errno is cleared so that a bind failure which sets no errno gives the message without a
    // strerror suffix.
    errno = 0;
    if (!m_server->bind_to_port(listen.host, listen.port)) {
        const int error = errno;
        std::string where = listen.host + ":" + std::to_string(listen.port);
        // Reset so that Stop and the destructor find no server.
        m_server.reset();
        return "can't listen on " + where +
               (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
    }
    // listen_after_bind blocks until stop; running it on its own thread lets Start return.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    return std::nullopt;
}

void ServeHttp::Stop()
{
    m_board.Close(); // event streams end their wait
    // m_server is null when Start never ran or could not bind.
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

void ServeHttp::AddRoutes()
{
    httplib::Server& s = *m_server;
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(LivePage::Html(), "text/html; charset=utf-8");
    });
    s.Get("/api/meters", [this](const httplib::Request&, httplib::Response& res) {
        Json(res, ServeJson::Meters(m_board.Meters()));
    });
    // httplib matches the whole path, so "/api/meters/1/history" goes to the history route, not
    // this one.
    s.Get(R"(/api/meters/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (const auto meter = PathMeter(m_board, req.matches[1], res))
            Json(res, ServeJson::Meter(*meter));
    });
    s.Get(R"(/api/meters/([^/]+)/history)", [this](const httplib::Request& req,
                                                   httplib::Response& res) {
        const auto meter = PathMeter(m_board, req.matches[1], res);
        if (!meter)
            return;
        // The block defaults to measure when the request names none.
        const std::string block = req.has_param("block") ? req.get_param_value("block") : "measure";
        bool polled = false;
        // Only blocks this serve polls are accepted.
        for (const std::string& name : m_board.BlockNames())
            polled = polled || name == block;
        if (!polled)
            return Error(res, 400, "block '" + block + "' is not polled by this serve");
        int minutes = kDefaultMinutes;
        if (req.has_param("minutes")) {
            const std::string text = req.get_param_value("minutes");
            const auto n = WholeNumber::Read(text, WholeNumber::Shape::Whole);
            // Requests with minutes=0 or minutes=1441 are refused with 400.
            if (!n.Ok() || n.whole < 1 || n.whole > kMaxMinutes)
                return Error(res, 400,
                             "minutes takes a whole number from 1 to " +
                                 std::to_string(kMaxMinutes) + ": " + text);
            minutes = static_cast<int>(n.whole);
        }
        // The cut-off is in epoch milliseconds. For 10 minutes it is now minus 600000.
        const auto history =
            m_board.HistoryOf(meter->address, block, NowMs() - std::int64_t{minutes} * 60000);
        // A missing history is answered with an empty one, not an error.
        Json(res, ServeJson::History(meter->address, block, minutes,
                                     history.value_or(MeterBoard::History())));
    });
    s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetricsExposition::Text(m_board.Meters()),
                        "text/plain; version=0.0.4; charset=utf-8");
    });
    s.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) {
        // The atomic increment gives each request its own count, so at most kMaxEventStreams get
        // through. A refused request undoes its own increment.
        if (++m_streams > kMaxEventStreams) {
            --m_streams;
            return Error(res, 503, "too many pages open; try again later");
        }
        res.set_header("Cache-Control", "no-cache");
        // The stream's own state: the board's version it last sent.
        auto seen = std::make_shared<std::optional<std::uint64_t>>();
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, seen](std::size_t, httplib::DataSink& sink) {
                std::string chunk;
                // The first call sends the browser's reconnect delay of 2000 ms and the current
                // state at once, without waiting.
                if (!*seen) {
                    chunk = "retry: 2000\n";
                    *seen = m_board.Version();
                } else {
                    // Waits for a version newer than the one last sent, for at most kKeepAlive.
                    const std::uint64_t now = m_board.WaitForChange(**seen, kKeepAlive);
                    // Once the board is closed, returning false ends the stream.
                    if (m_board.Closed())
                        return false;
                    // If nothing changed, a comment line keeps the connection alive. A failed
                    // write returns false and ends the stream.
                    if (now == **seen) {
                        chunk = ": idle\n\n";
                        return sink.write(chunk.data(), chunk.size());
                    }
                    // Let the rest of the round land, so one event carries it.
                    std::this_thread::sleep_for(kEventGap);
                    *seen = m_board.Version();
                }
                // An SSE message is a data line ended by a blank line.
                chunk += "data: " + ServeJson::Event(m_board.Meters()).dump() + "\n\n";
                return sink.write(chunk.data(), chunk.size());
            },
            [this](bool) { --m_streams; });
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Only responses without a body get a JSON error, so bodies set by Error in the routes are
        // kept.
        if (res.body.empty())
            Error(res, res.status, res.status == 404 ? "not found" : "request refused");
    });
    // Any exception in a route becomes a 500 JSON error.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                               std::exception_ptr) { Error(res, 500, "internal error"); });
}
