// krv68ctl over the simulator's TCP gateway: the same values as over the serial line, with
// both framings, and the network's own faults.

#include "CliTestSupport.h"
#include "TcpGateway.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using Framing = TcpGateway::Framing;

// Adds a TcpGateway to CliSimTest, so each test can compare krv68ctl over the gateway with
// krv68ctl over the fixture's Port().
class NetworkLinkTest : public CliSimTest
{
protected:
    std::string Start(Framing framing)
    {
        std::string error;
        EXPECT_TRUE(m_gateway.Start("127.0.0.1", 0, framing, Port(), error)) << error;
        return std::string(framing == Framing::ModbusTcp ? "tcp" : "rtu+tcp") +
               "://127.0.0.1:" + std::to_string(m_gateway.Port());
    }

    CliResult RunOn(const std::string& port, std::vector<std::string> args,
                    std::vector<std::string> link = {"--timeout", "3000"})
    {
        // Both inserts go at the front, so the link options land after the port: "--port <port>
        // --timeout 3000 <args>".
        args.insert(args.begin(), link.begin(), link.end());
        args.insert(args.begin(), {"--port", port});
        return RunCommand(args);
    }

    TcpGateway m_gateway;
};

TEST_F(NetworkLinkTest, ReadsAndWritesTheSameAsOverTheSerialLine)
{
    m_sim.SetRegisters(0, {2301, 2302, 2303});
    const CliResult serial = Run({"read", "measure"});
    ASSERT_EQ(serial.code, 0) << serial.err;
    // Each framing gets its own gateway, which is stopped at the end of its pass. The serial
    // read's function-3 request may sit in the first pass's log, but it adds nothing new to a set
    // of function codes.
    for (const Framing framing : {Framing::ModbusTcp, Framing::RtuOverTcp}) {
        const std::string port = Start(framing);
        SCOPED_TRACE(port);
        const CliResult read = RunOn(port, {"read", "measure"});
        ASSERT_EQ(read.code, 0) << read.err;
        EXPECT_EQ(read.out, serial.out);
        // Every function krv68ctl uses: 3 above, 5 (relay), 2 (inputs), 16 (a parameter
        // write, read back).
        const CliResult relay = RunOn(port, {"relay", "1", "on"});
        EXPECT_EQ(relay.code, 0) << relay.err;
        EXPECT_TRUE(m_sim.Coil(1));
        m_sim.SetInput(0, true);
        const CliResult dio = RunOn(port, {"read", "dio"});
        ASSERT_EQ(dio.code, 0) << dio.err;
        EXPECT_EQ(dio.out, "DI0 ON\nDI1 OFF\nDO0 OFF\nDO1 ON\n");
        m_sim.SetInput(0, false);
        ASSERT_EQ(RunOn(port, {"relay", "1", "off"}).code, 0);
        EXPECT_FALSE(m_sim.Coil(1));
        const CliResult set = RunOn(port, {"set", "system", "ct=5"});
        ASSERT_EQ(set.code, 0) << set.err;
        EXPECT_NE(set.out.find("ct=5\n"), std::string::npos) << set.out;
        ASSERT_EQ(RunOn(port, {"set", "system", "ct=1"}).code, 0);
        m_gateway.Stop();
        std::set<int> functions;
        for (const SimRequest& request : m_sim.TakeLog())
            functions.insert(request.raw.at(1));
        EXPECT_EQ(functions, (std::set<int>{2, 3, 5, 16}));
    }
}

TEST_F(NetworkLinkTest, TheEnvironmentNamesANetworkLinkToo)
{
    m_sim.SetRegisters(0, {2301, 2302, 2303});
    const CliResult serial = Run({"read", "measure"});
    ASSERT_EQ(serial.code, 0) << serial.err;
    ::setenv("KRV68CTL_PORT", Start(Framing::ModbusTcp).c_str(), 1);
    const CliResult read = RunCommand({"--timeout", "3000", "read", "measure"});
    ::unsetenv("KRV68CTL_PORT");
    ASSERT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(read.out, serial.out);
}

TEST_F(NetworkLinkTest, GatewayAndMeterFaults)
{
    const std::string port = Start(Framing::ModbusTcp);
    m_gateway.SetFault(TcpGateway::Fault::SplitReply);
    const CliResult split = RunOn(port, {"read", "measure"});
    EXPECT_EQ(split.code, 0) << "a reply in two segments is gathered: " << split.err;

    m_gateway.SetFault(TcpGateway::Fault::WrongTransaction);
    // A 300 ms window with no retries makes each fault case a single short attempt.
    const std::vector<std::string> fast = {"--timeout", "300", "--retries", "0"};
    // A reply whose transaction does not match is not taken as the answer, so the read ends as if
    // the meter were silent.
    const CliResult stray = RunOn(port, {"read", "measure"}, fast);
    EXPECT_EQ(stray.code, 1);
    EXPECT_NE(stray.err.find("no reply from device 1 on " + port), std::string::npos) << stray.err;

    m_gateway.SetFault(TcpGateway::Fault::None);
    // The meter replies 800 ms late, well past the 300 ms window. The next read, with 3000 ms,
    // must get its own reply and not that stale one.
    m_sim.SetLateDelayMs(800);
    m_sim.InjectFault(SimFault::Late, 1);
    const CliResult late = RunOn(port, {"read", "measure"}, fast);
    EXPECT_EQ(late.code, 1) << "a reply after the window is not taken";
    const CliResult next = RunOn(port, {"read", "measure"});
    EXPECT_EQ(next.code, 0) << "the late reply of before is dropped: " << next.err;
}

TEST_F(NetworkLinkTest, ConnectionFailuresNameTheAddress)
{
    // Nothing listens on port 1, so this is a connect failure (exit 1). Port 99999 is out of range
    // and is refused as bad input (exit 2).
    const CliResult refused = RunCommand({"--port", "tcp://127.0.0.1:1", "read", "measure"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("can't connect to tcp://127.0.0.1:1: connection refused"),
              std::string::npos)
        << refused.err;
    const CliResult bad = RunCommand({"--port", "tcp://127.0.0.1:99999", "read", "measure"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("TCP port must be 1-65535"), std::string::npos) << bad.err;
}

} // namespace
