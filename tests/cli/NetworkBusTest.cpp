// scan and the multi-meter watch through krv68-sim's gateway, with both framings: the
// simulator as a user starts it, on a loopback port that was free, and krv68ctl in-process.

#include "ChildProcess.h"
#include "Commands.h"
#include "MeterLink.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <sstream>

#include <signal.h>

namespace {

struct Gateway
{
    const char* option; // krv68-sim's
    const char* scheme; // krv68ctl's
};

// The gateway gives a silent address this long, and krv68ctl waits far longer for a reply:
// no meter's reply is held back behind a silent address, however loaded the machine is.
const std::vector<std::string> kShortGateway = {"--gateway-timeout", "200"};
const std::vector<std::string> kLongWindow = {"--timeout", "1000"};

class NetworkBusTest : public ::testing::TestWithParam<Gateway>
{
protected:
    void TearDown() override { StopSim(); }

    // krv68-sim with `args` behind the gateway on `port` (0: one that is free); the --port for
    // krv68ctl ("" if it did not start).
    std::string StartSim(std::vector<std::string> args, unsigned tcpPort = 0)
    {
        StopSim();
        const std::string port = std::to_string(tcpPort > 0 ? tcpPort : FreeLoopbackPort());
        args.insert(args.end(), {GetParam().option, port, "--verbose"});
        Child::Options o;
        o.program = KRV68SIM_PATH;
        o.name = "sim" + std::to_string(++m_starts);
        m_sim = std::make_unique<Child>(args, m_dir, o);
        const std::string ready = " on 127.0.0.1:" + port;
        if (!m_sim->Started() ||
            !WaitUntil([&] { return m_sim->Err().find(ready) != std::string::npos; }))
            return "";
        return std::string(GetParam().scheme) + "://127.0.0.1:" + port;
    }

    void StopSim()
    {
        if (!m_sim)
            return;
        m_sim->Signal(SIGTERM);
        EXPECT_EQ(m_sim->Wait(), 0) << m_sim->Err();
        m_sim.reset();
    }

    // The device addresses of the requests the simulated line carried, in order, once it
    // has carried `n` (its --verbose lines: "addr 1 fn 3 ...").
    std::vector<int> Asked(std::size_t n) const
    {
        std::vector<int> asked;
        WaitUntil([&] {
            asked.clear();
            for (const std::string& line : Lines(m_sim->Err()))
                if (line.rfind("addr ", 0) == 0)
                    asked.push_back(std::stoi(line.substr(5)));
            return asked.size() >= n;
        });
        return asked;
    }

    TempDir m_dir;
    std::unique_ptr<Child> m_sim;
    int m_starts = 0;
};

// A silent address costs its window once (no retries) and holds back no meter after it.
TEST_P(NetworkBusTest, ScanFindsEveryMeterBehindTheGatewayAndAsksEachAddressOnce)
{
    const struct
    {
        std::string meters; // krv68-sim --addr
        std::string to;
        std::vector<int> found;
    } cases[] = {
        {"1-3", "5", {1, 2, 3}}, {"1,3", "4", {1, 3}}, // a silent address between two meters
    };
    for (const auto& c : cases) {
        std::vector<std::string> simArgs = {"--addr", c.meters};
        simArgs.insert(simArgs.end(), kShortGateway.begin(), kShortGateway.end());
        const std::string port = StartSim(simArgs);
        ASSERT_FALSE(port.empty()) << m_sim->Err();
        SCOPED_TRACE(port + " with meters " + c.meters);
        const CliResult json = RunCommand(
            {"--port", port, "--json", "scan", "--from", "1", "--to", c.to, "--window", "1000"});
        ASSERT_EQ(json.code, 0) << json.err;
        std::vector<int> found;
        const nlohmann::json document = nlohmann::json::parse(json.out);
        for (const auto& device : document["devices"]) {
            found.push_back(device["address"]);
            EXPECT_FALSE(device.contains("baud")) << "the line's rate is the gateway's";
        }
        EXPECT_EQ(found, c.found);
        // Then the first meter found once more: its answer says the gateway is free again.
        std::vector<int> all(static_cast<std::size_t>(std::stoi(c.to)));
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k] = static_cast<int>(k) + 1;
        all.push_back(c.found.front());
        EXPECT_EQ(Asked(all.size()), all);

        const CliResult text =
            RunCommand({"--port", port, "scan", "--from", "1", "--to", "1", "--window", "1000"});
        EXPECT_EQ(text.out, "device 1\n");
    }
}

// A gateway that gives a silent address longer than the scan's window holds the next request
// back, so that meter's answer comes in after its own window. With its default window the
// scan still finds every meter, and the gateway is free for the next command: a short read
// right after the scan is answered.
TEST_P(NetworkBusTest, ScanWaitsOutAGatewayThatAnswersLate)
{
    const std::string port = StartSim({"--addr", "1,3,4,7", "--gateway-timeout", "900"});
    ASSERT_FALSE(port.empty()) << m_sim->Err();
    const struct
    {
        const char* to;
        std::vector<int> found;
    } cases[] = {{"8", {1, 3, 4, 7}}, {"2", {1}}}; // the second ends on a silent address
    const std::vector<std::string> quickRead = {
        "--port", port, "--addr", "1", "--timeout", "300", "--retries", "0", "read", "measure"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scan 1-") + c.to);
        const CliResult scan = RunCommand({"--port", port, "--json", "scan", "--to", c.to});
        ASSERT_EQ(scan.code, 0) << scan.err;
        std::vector<int> found;
        const nlohmann::json document = nlohmann::json::parse(scan.out);
        for (const auto& device : document["devices"])
            found.push_back(device["address"]);
        EXPECT_EQ(found, c.found);
        const CliResult read = RunCommand(quickRead);
        EXPECT_EQ(read.code, 0) << read.err;
    }
}

TEST_P(NetworkBusTest, WatchReadsEachMeterInTurnAndGoesOnPastASilentOne)
{
    std::vector<std::string> simArgs = {"--addr", "1-3"};
    simArgs.insert(simArgs.end(), kShortGateway.begin(), kShortGateway.end());
    const std::string port = StartSim(simArgs);
    ASSERT_FALSE(port.empty()) << m_sim->Err();

    std::vector<std::string> args = {"--port", port};
    args.insert(args.end(), kLongWindow.begin(), kLongWindow.end());
    args.insert(args.end(),
                {"--json", "watch", "measure", "--addr", "1-3", "--count", "2", "--interval", "0"});
    const CliResult all = RunCommand(args);
    ASSERT_EQ(all.code, 0) << all.err;
    std::vector<int> devices;
    for (const std::string& line : Lines(all.out))
        devices.push_back(nlohmann::json::parse(line)["device"]);
    EXPECT_EQ(devices, (std::vector<int>{1, 2, 3, 1, 2, 3}));

    // Device 4 is not on the line: it costs its window each round, the others are read.
    args[args.size() - 5] = "1,4,2";
    const CliResult gap = RunCommand(args);
    EXPECT_EQ(gap.code, 1);
    devices.clear();
    for (const std::string& line : Lines(gap.out))
        devices.push_back(nlohmann::json::parse(line)["device"]);
    EXPECT_EQ(devices, (std::vector<int>{1, 2, 1, 2}));
    const std::string silent = "krv68ctl: no reply from device 4 on " + port + "\n";
    EXPECT_EQ(gap.err, silent + silent);
}

// The gateway goes away mid-watch and comes back on the same TCP port: one gap line, and the
// meters keep their turns with --count readings each.
TEST_P(NetworkBusTest, WatchRidesThroughAGatewayThatGoesAway)
{
    const std::string port = StartSim({"--addr", "1,2"});
    ASSERT_FALSE(port.empty()) << m_sim->Err();
    Child watch({"--port", port, "--timeout", "2000", "watch", "thd", "--addr", "1,2", "--interval",
                 "100", "--count", "6"},
                m_dir);
    ASSERT_TRUE(watch.Started());
    const std::string gapText = " connection lost: reconnecting to " + port;
    const auto gaps = [&] {
        const std::vector<std::string> lines = Lines(watch.Out());
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(gapText) != std::string::npos;
        });
    };
    ASSERT_TRUE(WaitUntil([&] { return Lines(watch.Out()).size() >= 3; }));
    StopSim();
    ASSERT_TRUE(WaitUntil([&] { return gaps() > 0; }));
    ASSERT_FALSE(StartSim({"--addr", "1,2"}, std::stoul(port.substr(port.rfind(':') + 1))).empty());
    EXPECT_EQ(watch.Wait(), 0) << watch.Err();

    EXPECT_EQ(gaps(), 1) << watch.Out();
    std::vector<std::string> turns;
    for (const std::string& line : Lines(watch.Out()))
        if (line.rfind("device ", 0) == 0)
            turns.push_back(line.substr(0, 8));
    EXPECT_EQ(turns.size(), 12u) << watch.Out();
    for (std::size_t k = 0; k < turns.size(); ++k)
        EXPECT_EQ(turns[k], k % 2 == 0 ? "device 1" : "device 2") << watch.Out();
    EXPECT_NE(watch.Err().find("connection back on " + port), std::string::npos) << watch.Err();
}

INSTANTIATE_TEST_SUITE_P(Framings, NetworkBusTest,
                         ::testing::Values(Gateway{"--tcp", "tcp"},
                                           Gateway{"--rtu-tcp", "rtu+tcp"}),
                         [](const auto& info) {
                             return std::string(info.param.option) == "--tcp" ? "ModbusTcp"
                                                                              : "RtuOverTcp";
                         });

TEST(ScanWindowTest, FittedToThePortUnlessGiven)
{
    const struct
    {
        std::string port;
        int timeoutMs; // 0: --timeout not given
        int windowMs;  // 0: --window not given
        int expected;
    } cases[] = {
        {"/dev/ttyUSB0", 0, 0, kScanWindowMs},
        {"tcp://10.0.0.5", 0, 0, kNetworkScanWindowMs},
        {"rtu+tcp://10.0.0.5:4001", 0, 0, kNetworkScanWindowMs},
        {"/dev/ttyUSB0", 800, 0, 800},
        {"tcp://10.0.0.5", 800, 0, 800},
        {"tcp://10.0.0.5", 800, 40, 40},
        {"/dev/ttyUSB0", 0, 120, 120},
    };
    for (const auto& c : cases) {
        GlobalOptions options;
        options.link.port = c.port;
        if (c.timeoutMs > 0) {
            options.link.timeoutMs = c.timeoutMs;
            options.timeoutGiven = true;
        }
        ScanOptions scan;
        scan.windowMs = c.windowMs;
        EXPECT_EQ(ScanWindowMs(options, scan), c.expected)
            << c.port << " --timeout " << c.timeoutMs << " --window " << c.windowMs;
    }
}

// The window runs from the moment the request has left the line: a write that waited for the
// line (a real port) has used up the request's wire time; one that returned at once (a
// pseudo-terminal) has not. At 9600 baud the 8-byte request takes 8.3 ms.
TEST(ScanWindowTest, StartsWhenTheRequestHasLeftTheLine)
{
    const struct
    {
        int windowMs, length;
        unsigned baud;
        int writeMs, expected;
    } cases[] = {
        {35, 8, 9600, 0, 44}, {35, 8, 9600, 9, 35}, {35, 8, 9600, 30, 35},
        {35, 8, 9600, 5, 39}, {35, 8, 2400, 0, 69}, {300, 8, 9600, 0, 309},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstByteWaitMs(c.windowMs, c.length, c.baud, c.writeMs), c.expected)
            << c.length << " bytes at " << c.baud << ", write took " << c.writeMs << " ms";
    // The whole range at 9600 baud with the default window: 247 silent addresses.
    EXPECT_LE(247 * FirstByteWaitMs(kScanWindowMs, 8, 9600, 0), 12000);
}

TEST(ScanWindowTest, SeveralRatesBehindAGatewayAreRefusedBeforeConnecting)
{
    // Nothing listens on port 1: a refusal that tried to connect would say so instead.
    const CliResult r = RunCommand({"--port", "tcp://127.0.0.1:1", "scan", "--bauds", "9600,4800"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "krv68ctl: --bauds tries rates of a serial port; behind a gateway the "
                     "line's rate is set in the gateway\n");
}

} // namespace
