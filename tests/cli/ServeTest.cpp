// krv68ctl serve against simulated meters: the JSON API, the history, the statuses of bad
// requests, the metrics (checked by promtool) and the board that holds it all.

#include "MeterBoard.h"
#include "ServeFixture.h"
#include "ServeHttp.h"

#include <cmath>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST_F(ServeFixture, ApiGivesEachMetersIdentityAvailabilityAndReadingsAsWatchDoes)
{
    // StartServe waits until meters 1-3 answer; if that wait fails, the last /api/meters body it
    // saw is added to the message.
    ASSERT_TRUE(StartServe()) << m_serve->Err() << m_lastMeters;
    // The meters come back in address order, so meter `address` sits at index address - 1.
    const nlohmann::json meters = GetJson("/api/meters")["meters"];
    ASSERT_EQ(meters.size(), 3u);
    for (int address = 1; address <= 3; ++address) {
        const nlohmann::json& m = meters[address - 1];
        EXPECT_EQ(m["address"], address);
        // Six registers of this meter are read straight from the simulator, so the API is compared
        // with what the meter holds. The serial joins two 16-bit words with the first as the low
        // half: id[0] = 1 and id[1] = 2 give 1 | 131072 = 131073.
        const std::vector<int> id = m_sim.RegistersAt(address, 9000, 6);
        EXPECT_EQ(m["serial"], id[0] | (id[1] << 16));
        EXPECT_EQ(m["software"], id[4]);
        EXPECT_EQ(m["hardware"], id[5]);
        EXPECT_EQ(m["availability"], "online");
        // Each meter has answered by the time StartServe returns, so it has at least one reading
        // and a last-reading time.
        EXPECT_TRUE(m["last_reading"].is_string());
        EXPECT_GT(m["readings"].get<int>(), 0);
        EXPECT_EQ(m["failures"], 0);
    }

    // The latest reading of each block: the same names, values, units and texts as watch --json.
    const nlohmann::json two = GetJson("/api/meters/2");
    // Two blocks are polled for each meter: the energy block first and the block holding Va
    // second.
    ASSERT_EQ(two["blocks"].size(), 2u) << two.dump();
    // The live model is off, so watch reads the same registers serve read, and the values can be
    // compared exactly.
    StopServe(); // the line is the watch's now
    for (const nlohmann::json& block : two["blocks"]) {
        // Each block is read once by watch under the block name the API reported.
        const CliResult watch = RunCommand({"--port", m_sim.PortPath(), "--json", "--addr", "2",
                                            "watch", block["block"], "--count", "1"});
        ASSERT_EQ(watch.code, 0) << watch.err;
        const nlohmann::json row = nlohmann::json::parse(watch.out);
        EXPECT_EQ(block["device"], 2);
        EXPECT_EQ(block["values"], row["values"]) << block["block"];
    }
    // The text of meter 2's first value in its second block is its Va from kVa with its unit
    // appended.
    EXPECT_EQ(two["blocks"][1]["values"][0]["text"], "221.50V");
}

TEST_F(ServeFixture, BadRequestsGetTheirStatusAndNoRequestWritesToAMeter)
{
    ASSERT_TRUE(StartServe()) << m_serve->Err();
    // Numbers that parse but name no meter give 404, while text that is not a number gives 400. A
    // value too large for any integer, such as 99999999999999999999, still counts as an unknown
    // meter and not as bad syntax. For minutes, 5 is accepted, while 0, negatives, fractions and
    // 1441 are refused.
    const struct
    {
        const char* path;
        int status;
    } cases[] = {
        {"/api/meters/2", 200},
        {"/api/meters/9", 404},
        {"/api/meters/0", 404},
        {"/api/meters/248", 404},
        {"/api/meters/abc", 400},
        {"/api/meters/2x", 400},
        {"/api/meters/99999999999999999999", 404},
        {"/api/meters/2/history?minutes=5", 200},
        {"/api/meters/9/history", 404},
        {"/api/meters/2/history?minutes=0", 400},
        {"/api/meters/2/history?minutes=-1", 400},
        {"/api/meters/2/history?minutes=abc", 400},
        {"/api/meters/2/history?minutes=1.5", 400},
        {"/api/meters/2/history?minutes=1441", 400},
        {"/api/meters/2/history?block=harmonics", 400}, // a block this serve does not poll
        {"/api/meters/2/history?block=bogus", 400},
        {"/api/meters/2/nothing", 404},
        {"/nothing", 404},
        {"/metrics", 200},
        {"/", 200},
    };
    // Every error body must be JSON holding an "error" key; a body that is not JSON makes parse
    // throw and fails the case.
    for (const auto& c : cases) {
        const auto res = Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << ": " << res->body;
        if (c.status >= 400) {
            EXPECT_TRUE(nlohmann::json::parse(res->body).contains("error")) << res->body;
        }
    }

    // A fresh client sends the methods that could change a meter; each must be refused with a 4xx
    // or 5xx status.
    httplib::Client client("127.0.0.1", Port());
    for (const auto& res :
         {client.Post("/api/meters/1", "ct=5", "text/plain"),
          client.Put("/api/meters/1", "ct=5", "text/plain"), client.Delete("/api/meters/1")}) {
        ASSERT_TRUE(res);
        EXPECT_GE(res->status, 400);
    }
    // Every request that reached the simulated meters during the whole run is a function-3 read,
    // so no HTTP request produced a write.
    for (const SimRequest& request : m_sim.Log())
        EXPECT_EQ(request.function, 3) << "only reads reach the meters";
}

TEST_F(ServeFixture, HistoryHoldsTheLastMinutesInOrder)
{
    ASSERT_TRUE(StartServe()) << m_serve->Err();
    // The test waits until at least three samples fall within the last minute, so the order checks
    // below have pairs to compare.
    ASSERT_TRUE(WaitUntil([&] {
        return GetJson("/api/meters/1/history?block=measure&minutes=1")["samples"].size() >= 3;
    }));
    const nlohmann::json h = GetJson("/api/meters/1/history?block=measure&minutes=1");
    EXPECT_EQ(h["device"], 1);
    // The reported limit is the board's ring capacity, not the number of samples returned.
    EXPECT_EQ(h["limit"], MeterBoard::kHistoryLength);
    EXPECT_EQ(h["names"][0], "Va");
    EXPECT_EQ(h["units"][0], "V");
    // `now` is taken after the history was fetched, so every sample must be no later than it and,
    // for minutes=1, newer than now - 60000 ms.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    long long previous = 0;
    for (const nlohmann::json& s : h["samples"]) {
        const long long t = s["time"];
        // Times rise strictly, oldest first; `previous` starts at 0 so the first sample always
        // passes.
        EXPECT_GT(t, previous);
        EXPECT_GT(t, now - 60000);
        EXPECT_LE(t, now);
        previous = t;
        // Va stays at meter 1's set value, and the 0.005 tolerance absorbs the two-decimal
        // register scaling.
        EXPECT_NEAR(s["values"][0].get<double>(), 230.15, 0.005);
        EXPECT_EQ(s["values"].size(), h["names"].size());
    }
}

// The ring keeps its bound, drops the oldest first and answers by age; a failed poll takes
// the latest values away (nothing shown that the meter did not send) but keeps the history.
TEST(MeterBoardTest, HistoryIsBoundedAndAFailureHidesTheLatestValues)
{
    // The board knows meters 1 and 2 and only the measure block.
    MeterBoard board({1, 2}, {"measure"});
    // Ten samples more than the ring holds are recorded, so the ten oldest must be dropped.
    const std::size_t total = MeterBoard::kHistoryLength + 10;
    // Sample i is stamped at i * 1000 ms and carries Va = 230 + i.
    for (std::size_t i = 1; i <= total; ++i)
        board.Record(1, "measure", "t", static_cast<std::int64_t>(i) * 1000,
                     {{"Va", 230.0 + static_cast<double>(i), "V", "x"}});
    // Only samples strictly newer than sinceMs are returned. With 0, all kept samples come back,
    // the oldest being sample 11 at 11000. With (total - 5) * 1000, samples total - 4 through
    // total come back, which is 5. With total * 1000, none come back.
    const struct
    {
        std::int64_t sinceMs;
        std::size_t count;
        std::int64_t first;
    } cases[] = {
        {0, MeterBoard::kHistoryLength, 11000},
        {static_cast<std::int64_t>(total - 5) * 1000, 5,
         static_cast<std::int64_t>(total - 4) * 1000},
        {static_cast<std::int64_t>(total) * 1000, 0, 0},
    };
    for (const auto& c : cases) {
        const auto h = board.HistoryOf(1, "measure", c.sinceMs);
        ASSERT_TRUE(h);
        ASSERT_EQ(h->samples.size(), c.count) << c.sinceMs;
        if (c.count > 0) {
            EXPECT_EQ(h->samples.front().epochMs, c.first);
            EXPECT_EQ(h->samples.back().epochMs, static_cast<std::int64_t>(total) * 1000);
        }
    }
    // A meter the board was not built with gives an empty result. A known meter with nothing
    // recorded gives an empty sample list.
    EXPECT_FALSE(board.HistoryOf(3, "measure", 0));
    EXPECT_TRUE(board.HistoryOf(2, "measure", 0)->samples.empty());

    // One failure marks meter 1 offline and clears its latest blocks, but its counts of readings
    // and its history stay.
    board.RecordFailure(1, "no reply from device 1");
    const auto meter = board.Find(1);
    ASSERT_TRUE(meter);
    EXPECT_FALSE(meter->online);
    EXPECT_TRUE(meter->blocks.empty());
    EXPECT_EQ(meter->readings, total);
    EXPECT_EQ(meter->failures, 1u);
    EXPECT_EQ(board.HistoryOf(1, "measure", 0)->samples.size(), MeterBoard::kHistoryLength);
}

// The value of `metric{labels}` in an exposition; NaN when absent.
double Sample(const std::string& text, const std::string& series)
{
    // The trailing space keeps a series from matching a longer one that starts the same. rfind at
    // position 0 is a starts-with test, and stod reads the value after the prefix. An absent
    // series gives NaN, which is never equal to any value, so a missing series makes EXPECT_EQ
    // fail.
    const std::string prefix = series + ' ';
    for (const std::string& line : Lines(text))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size()));
    return std::nan("");
}

TEST_F(ServeFixture, MetricsNameBaseUnitsAndLeaveOutASilentMetersValues)
{
    // Meter 4 is polled, but no simulated meter answers at that address. StartServe waits only for
    // meters 1-3.
    ASSERT_TRUE(StartServe("1-4")) << m_serve->Err(); // no meter 4 on the line
    // Once meter 4 has at least one link failure, it has been polled and found silent, so its
    // series below are settled.
    ASSERT_TRUE(WaitUntil([&] {
        const auto res = Get("/metrics");
        return res && Sample(res->body, "krv68_link_failures_total{meter=\"4\"}") >= 1;
    }));
    const std::string text = Get("/metrics")->body;
    for (int address = 1; address <= 3; ++address) {
        const std::string meter = "{meter=\"" + std::to_string(address) + "\"";
        EXPECT_EQ(Sample(text, "krv68_up" + meter + "}"), 1);
        // With the live model off, the voltage in volts equals the meter's set Va exactly.
        EXPECT_DOUBLE_EQ(Sample(text, "krv68_voltage_volts" + meter + ",phase=\"a\"}"),
                         kVa[address - 1]);
        EXPECT_GT(Sample(text, "krv68_link_readings_total" + meter + "}"), 0);
    }
    EXPECT_EQ(Sample(text, "krv68_up{meter=\"4\"}"), 0);
    // A silent meter reports up 0, and none of its value series appear.
    EXPECT_EQ(text.find("krv68_voltage_volts{meter=\"4\""), std::string::npos);
    // Energy in joules, from the meter's kWh.
    const nlohmann::json energy = GetJson("/api/meters/1")["blocks"][0];
    ASSERT_EQ(energy["block"], "energy");
    ASSERT_EQ(energy["values"][0]["name"], "EPimp");
    // kWh times 3.6e6 gives joules: 1.5 kWh is 5400000 J. The tolerance is 1 J.
    EXPECT_NEAR(Sample(text, "krv68_energy_import_joules_total{meter=\"1\"}"),
                energy["values"][0]["value"].get<double>() * 3.6e6, 1);
    // Each family needs both HELP and TYPE lines. The space after the name keeps a longer family
    // from standing in for it.
    for (const char* family : {"krv68_up", "krv68_voltage_volts", "krv68_active_power_watts",
                               "krv68_energy_import_joules_total"}) {
        EXPECT_NE(text.find(std::string("# HELP ") + family + ' '), std::string::npos) << family;
        EXPECT_NE(text.find(std::string("# TYPE ") + family + ' '), std::string::npos) << family;
    }
    EXPECT_NE(text.find("# TYPE krv68_energy_import_joules_total counter"), std::string::npos);
    EXPECT_NE(text.find("# TYPE krv68_link_failures_total counter"), std::string::npos);

    // Prometheus' own checker accepts the exposition, lint included.
    const std::string file = m_dir.File("metrics.txt");
    // The exposition is written to a file, and promtool's check metrics is run with that file as
    // its input; exit code 0 means accepted.
    std::ofstream(file) << text;
    std::string said;
    Child::Options options;
    options.program = PROMTOOL_PATH;
    options.name = "promtool";
    options.input = file;
    Child promtool({"check", "metrics"}, m_dir, options);
    EXPECT_EQ(promtool.Wait(), 0) << promtool.Out() << promtool.Err();
}

TEST_F(ServeFixture, AListenAddressOffThisMachineIsWarnedAbout)
{
    // Listening on all interfaces must still start, but with both warning texts on standard error.
    ASSERT_TRUE(StartServe("1-3", {}, "0.0.0.0")) << m_serve->Err();
    EXPECT_NE(m_serve->Err().find("warning: listening on 0.0.0.0:"), std::string::npos);
    EXPECT_NE(m_serve->Err().find("anyone on that network can read the meters"), std::string::npos);
}

} // namespace

namespace {

// Clients that ask for the event stream (or anything) and then never read hold server
// threads, never the polling: the meters are still read while they hang on.
TEST_F(ServeFixture, ClientsThatNeverReadDoNotHoldUpPolling)
{
    ASSERT_TRUE(StartServe()) << m_serve->Err();
    std::vector<int> sockets;
    // The test opens more connections than the HTTP server has threads, so every thread can be
    // held at once.
    for (int i = 0; i < ServeHttp::kThreads + 8; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The small receive buffer fills quickly under the event stream, so the server's writes to
        // that client stop.
        const int small = 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Even connections ask for the event stream and never read it. Odd ones send half a
        // request line, so the server waits for the rest.
        const std::string request =
            i % 2 == 0 ? "GET /api/events HTTP/1.1\r\nHost: x\r\n\r\n" : "GET /metr";
        ASSERT_GT(::send(fd, request.data(), request.size(), 0), 0);
        sockets.push_back(fd);
    }
    // The log is cleared only after all connections hang, so the wait counts only the polls made
    // while they hold the server.
    m_sim.ClearLog();
    EXPECT_TRUE(m_sim.WaitForRequests(30, 10000)) << "polling stopped";
    // Closing the sockets frees the held threads. The check below needs a normal GET to succeed
    // again afterwards.
    for (int fd : sockets)
        ::close(fd);
    // And the server answers again once they are gone.
    EXPECT_TRUE(WaitUntil([&] {
        const auto res = Get("/api/meters");
        return res && res->status == 200;
    }));
}

} // namespace
