/*
 * Builds a simulator with meters at addresses 1 to 3, each holding its kVa voltage, and runs
 * krv68ctl serve as a child process. Serve polls them every 200 ms and answers HTTP on a free
 * loopback port. StartServe must succeed before Get or GetJson can reach anything, and TearDown
 * stops serve. RunProgram runs any program to its end and hands back its output.
 */
#include "ServeFixture.h"

void ServeFixture::SetUp()
{
    ASSERT_TRUE(m_sim.Start());
    ASSERT_TRUE(m_sim.AddMeter(2));
    ASSERT_TRUE(m_sim.AddMeter(3));
    for (int address = 1; address <= 3; ++address) {
        m_sim.SetLiveAt(address, false);
        // Volts are stored in hundredths and rounded to the nearest one: 230.15 becomes 23015.
        m_sim.SetRegisterAt(address, 0, static_cast<int>(kVa[address - 1] * 100 + 0.5));
    }
}

void ServeFixture::TearDown()
{
    StopServe();
}

bool ServeFixture::StartServe(const std::string& addresses, const std::vector<std::string>& extra,
                              const std::string& host)
{
    // The port is picked before serve starts, and Get uses it afterwards.
    m_port = static_cast<int>(FreeLoopbackPort());
    std::vector<std::string> args = {"--port",
                                     m_sim.PortPath(),
                                     "--timeout",
                                     "300",
                                     "serve",
                                     "--addr",
                                     addresses,
                                     "--listen",
                                     host + ":" + std::to_string(m_port),
                                     "--interval",
                                     "200"};
    args.insert(args.end(), extra.begin(), extra.end());
    m_serve = std::make_unique<Child>(args, m_dir, Child::Options{KRV68CTL_PATH, "serve"});
    if (!m_serve->Started())
        return false;
    // Serve counts as ready only once /api/meters shows at least three meters online with a serial
    // number. m_lastMeters keeps the last body, for messages when the wait fails.
    return WaitUntil([&] {
        const auto res = Get("/api/meters");
        if (!res || res->status != 200)
            return false;
        m_lastMeters = res->body;
        int online = 0;
        const nlohmann::json doc = nlohmann::json::parse(res->body);
        for (const auto& m : doc["meters"])
            online += m["availability"] == "online" && !m["serial"].is_null() ? 1 : 0;
        return online >= 3;
    });
}

void ServeFixture::StopServe()
{
    if (!m_serve)
        return;
    m_serve->Signal(SIGTERM);
    m_serve->Wait();
}

httplib::Result ServeFixture::Get(const std::string& path)
{
    // Each call opens its own client, with a 2 s connect timeout and a 5 s read timeout.
    httplib::Client client("127.0.0.1", m_port);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(5, 0);
    return client.Get(path.c_str());
}

nlohmann::json ServeFixture::GetJson(const std::string& path)
{
    const auto res = Get(path);
    // No response, or any status other than 200, gives a null JSON value instead of a parse.
    if (!res || res->status != 200)
        return nullptr;
    return nlohmann::json::parse(res->body);
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, const TempDir& dir,
               std::string* out)
{
    Child::Options options;
    // The pointer into program stays valid, because program outlives the child, which is waited
    // for below.
    options.program = program.c_str();
    options.name = "program";
    Child child(args, dir, options);
    const int code = child.Wait();
    if (out != nullptr)
        *out = child.Out() + child.Err();
    return code;
}
