// The live page in a real headless Chromium, driven over its DevTools protocol (on a pipe):
// it shows each meter's voltage from the simulator, follows a change of the source without a
// reload, and shows "offline" for a meter that went silent.

#include "ServeFixture.h"

#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Base64Decode(const std::string& text)
{
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const auto at = alphabet.find(c);
        if (at == std::string::npos)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(at);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Chromium with --remote-debugging-pipe: commands go to its fd 3, answers and events come
// from its fd 4, each a JSON text ended by a NUL.
class Browser
{
public:
    Browser(const std::string& url, const TempDir& dir)
    {
        int toBrowser[2];
        int fromBrowser[2];
        if (::pipe(toBrowser) != 0 || ::pipe(fromBrowser) != 0)
            return;
        const std::string profile = "--user-data-dir=" + dir.File("chromium-profile");
        const std::string log = dir.File("chromium.log");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(toBrowser[0], 3);
            ::dup2(fromBrowser[1], 4);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(CHROMIUM_PATH, "chromium", "--headless", "--no-sandbox", "--disable-gpu",
                    "--disable-quic", "--no-first-run", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", profile.c_str(),
                    "--remote-debugging-pipe", "--window-size=1100,760", url.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toBrowser[0]);
        ::close(fromBrowser[1]);
        m_out = toBrowser[1];
        m_in = fromBrowser[0];
    }
    ~Browser()
    {
        if (m_pid > 0) {
            Call("Browser.close", nlohmann::json::object());
            if (!WaitFor5s([&] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; })) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_out >= 0)
            ::close(m_out);
        if (m_in >= 0)
            ::close(m_in);
    }

    // Attaches to the page the browser opened.
    bool Attach()
    {
        const nlohmann::json targets = Call("Target.getTargets", nlohmann::json::object());
        for (const nlohmann::json& t : targets["targetInfos"])
            if (t["type"] == "page") {
                const nlohmann::json attached =
                    Call("Target.attachToTarget", {{"targetId", t["targetId"]}, {"flatten", true}});
                m_session = attached.value("sessionId", "");
            }
        return !m_session.empty();
    }

    // The text of the element with this id; "" when there is none (yet).
    std::string Text(const std::string& id)
    {
        const nlohmann::json r =
            Call("Runtime.evaluate",
                 {{"expression", "(document.getElementById('" + id + "') || {}).textContent || ''"},
                  {"returnByValue", true}},
                 m_session);
        return r["result"].value("value", "");
    }

    // A PNG of the page at this viewport width (a phone's or a desktop's).
    bool Screenshot(const std::string& path, int width, int height, bool mobile)
    {
        Call("Emulation.setDeviceMetricsOverride",
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}},
             m_session);
        const nlohmann::json shot = Call("Page.captureScreenshot", {{"format", "png"}}, m_session);
        if (!shot.contains("data"))
            return false;
        std::ofstream(path, std::ios::binary) << Base64Decode(shot["data"]);
        return true;
    }

private:
    static bool WaitFor5s(const std::function<bool()>& done)
    {
        for (int i = 0; i < 250; ++i) {
            if (done())
                return true;
            ::usleep(20000);
        }
        return false;
    }

    // Sends a command and returns its result (empty after 20 s or on an error).
    nlohmann::json Call(const std::string& method, const nlohmann::json& params,
                        const std::string& session = "")
    {
        nlohmann::json command = {{"id", ++m_id}, {"method", method}, {"params", params}};
        if (!session.empty())
            command["sessionId"] = session;
        const std::string text = command.dump() + '\0';
        if (m_out < 0 ||
            ::write(m_out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return nlohmann::json::object();
        for (int waited = 0; waited < 20000;) {
            const auto end = m_buffer.find('\0');
            if (end != std::string::npos) {
                const nlohmann::json message =
                    nlohmann::json::parse(m_buffer.substr(0, end), nullptr, false);
                m_buffer.erase(0, end + 1);
                if (message.is_object() && message.value("id", -1) == m_id)
                    return message.value("result", nlohmann::json::object());
                continue; // an event, or the answer to an earlier command
            }
            pollfd p{m_in, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                waited += 100;
                continue;
            }
            char chunk[65536];
            const ssize_t n = ::read(m_in, chunk, sizeof chunk);
            if (n <= 0)
                break;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
        return nlohmann::json::object();
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    int m_id = 0;
    std::string m_buffer;
    std::string m_session;
};

TEST_F(ServeFixture, LivePageShowsEachMeterFollowsTheSourceAndShowsASilentMeterOffline)
{
    ASSERT_TRUE(StartServe()) << m_serve->Err();
    Browser browser(Url(), m_dir);
    ASSERT_TRUE(WaitUntil([&] { return browser.Attach(); }));

    const char* const va[] = {"230.15V", "221.50V", "219.90V"};
    for (int address = 1; address <= 3; ++address) {
        const std::string id = "m" + std::to_string(address);
        EXPECT_TRUE(WaitUntil([&] { return browser.Text(id + "-Va") == va[address - 1]; }))
            << id << ": " << browser.Text(id + "-Va");
        EXPECT_EQ(browser.Text(id + "-availability"), "online");
    }

    // The source of meter 2 changes: the page follows without a reload.
    m_sim.SetLiveAt(2, true);
    m_sim.SetSourceAt(2, 240.0, 5.0, 0.0, 50.0);
    EXPECT_TRUE(WaitUntil([&] { return browser.Text("m2-Va") == "240.00V"; }))
        << browser.Text("m2-Va");

    // Meter 1 goes silent (it moves to another address): its card says so and shows no value.
    m_sim.SetAddress(9);
    EXPECT_TRUE(WaitUntil([&] { return browser.Text("m1-availability") == "offline"; }))
        << browser.Text("m1-availability");
    EXPECT_EQ(browser.Text("m1-Va"), "–");
    EXPECT_EQ(browser.Text("m3-Va"), "219.90V");

    // Pictures to look at: set KRV68_LIVE_PAGE_SHOTS to a directory to keep them.
    const char* keep = std::getenv("KRV68_LIVE_PAGE_SHOTS");
    const std::string dir = keep != nullptr ? keep : m_dir.File("");
    EXPECT_TRUE(browser.Screenshot(dir + "/live-page.png", 1100, 760, false));
    EXPECT_TRUE(browser.Screenshot(dir + "/live-page-phone.png", 390, 844, true));
}

} // namespace
