// A meter that does not answer, or answers wrongly: exit 1 with a message that says what
// happened, retries that recover from a lost reply, and commands confirmed only by the
// meter's echo.

#include "CliTestSupport.h"

#include "LinkFailure.h"
#include "MeterProtocol.h"

#include <nlohmann/json.hpp>

namespace {

// One injected fault and what the tool must say about it.
struct FaultCase
{
    SimFault fault;
    const char* message; // after "krv68ctl: ", with PORT for the port's path
    std::size_t sent;    // requests the meter takes in; 0: not counted (a late meter is
                         // still busy with the first when the tool gives up)
};

// Each entry runs once through FailsWithItsOwnMessage, which allows one retry, so a sent of 2 is
// the first request and its retry.
const FaultCase kFaults[] = {
    {SimFault::NoReply, "no reply from device 1 on PORT at 9600 baud", 2},
    {SimFault::Late, "no reply from device 1 on PORT at 9600 baud", 0},
    {SimFault::BadCrc, "bad CRC in the reply from device 1 on PORT at 9600 baud", 2},
    {SimFault::Garbage, "bad CRC in the reply from device 1 on PORT at 9600 baud", 2},
    // an exception is the meter's answer: it is not asked again
    {SimFault::Exception, "device 1 answered with exception 4 (slave device failure)", 1},
    {SimFault::WrongFunction, "device 1 answered function 4 to a function 3 request", 2},
    {SimFault::Truncated, "incomplete reply from device 1 on PORT at 9600 baud (53 of 107 bytes)",
     2},
    {SimFault::OtherAddress, "reply from device 2 instead of device 1 on PORT", 2},
};

class LinkFaultTest : public CliSimTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(LinkFaultTest, FailsWithItsOwnMessage)
{
    // -1 keeps the fault in place for the retry too, so both requests fail and the command ends
    // with exit 1.
    m_sim.InjectFault(GetParam().fault, -1);
    // The second argument of RunFast is the retry count, as the 0 and 1 runs below show by their
    // logged requests.
    const CliResult r = RunFast({"read", "measure"}, 1);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    std::string message = GetParam().message;
    // Only the first PORT is replaced; no message holds two.
    if (const auto at = message.find("PORT"); at != std::string::npos)
        message.replace(at, 4, Port());
    EXPECT_EQ(r.err, "krv68ctl: " + message + "\n");
    // The late meter's count is skipped, since the tool gives up while the simulator is still busy
    // with the first request.
    if (GetParam().sent > 0) {
        EXPECT_EQ(m_sim.Log().size(), GetParam().sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkFaultTest, ::testing::ValuesIn(kFaults));

using LinkRetryTest = CliSimTest;

TEST_F(LinkRetryTest, RetryRecoversFromADroppedReply)
{
    // 23015 in register 0 is printed as 230.15V: hundredths of a volt.
    m_sim.SetRegister(0, 23015);
    // Only the first reply is dropped; the retry gets through, so two requests are logged and
    // standard error stays empty.
    m_sim.InjectFault(SimFault::NoReply, 1);
    const CliResult r = RunFast({"read", "measure"}, 1);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).front(), "Va 230.15V");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(m_sim.Log().size(), 2u);
}

TEST_F(LinkRetryTest, WithoutRetriesADroppedReplyFails)
{
    m_sim.InjectFault(SimFault::NoReply, 1);
    EXPECT_EQ(RunFast({"read", "measure"}, 0).code, 1);
    // With no retries the tool sends the request once and stops.
    EXPECT_EQ(m_sim.Log().size(), 1u);
}

TEST_F(LinkRetryTest, DefaultRetriesOutlastTwoDamagedReplies)
{
    // Two damaged replies then a good one: three requests succeed under the default retries, so
    // the default allows at least two.
    m_sim.InjectFault(SimFault::BadCrc, 2);
    const CliResult r = Run({"read", "thd"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(m_sim.Log().size(), 3u);
}

TEST_F(LinkRetryTest, UnpluggedAdapterFails)
{
    m_sim.InjectFault(SimFault::Unplug, 1);
    const CliResult r = RunFast({"read", "measure"}, 1);
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.empty());
}

TEST_F(LinkRetryTest, ClearIsConfirmedOnlyByTheMeterEcho)
{
    m_sim.InjectFault(SimFault::NoReply, -1);
    // With no retries a lost echo is a failure, and nothing reaches standard output because
    // success is reported only after the echo.
    CliResult r = RunFast({"clear", "energy", "--yes"}, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "krv68ctl: no reply from device 1 on " + Port() + " at 9600 baud\n");

    m_sim.ClearFaults();
    m_sim.ClearLog();
    m_sim.InjectFault(SimFault::NoReply, 1); // the first echo is lost; the command is repeated
    r = RunFast({"clear", "demand", "--yes"}, 1);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Clear Succeed!\n");
    const std::vector<SimRequest> log = m_sim.Log();
    // Both requests are the same write of 888 to 251: the repeat is the identical command.
    ASSERT_EQ(log.size(), 2u);
    for (const SimRequest& request : log) {
        EXPECT_EQ(request.function, 16);
        EXPECT_EQ(request.start, 251);
        EXPECT_EQ(request.values, std::vector<int>{888});
    }
}

TEST_F(LinkRetryTest, AnEchoOfAnotherRegisterOrCoilConfirmsNothing)
{
    // Every echo names another register or coil, so neither the clear nor the relay command counts
    // as confirmed.
    m_sim.InjectFault(SimFault::OtherEcho, -1);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"clear", "energy", "--yes"}, {"relay", "0", "on"}}) {
        const CliResult r = RunFast(command, 0);
        EXPECT_EQ(r.code, 1) << command[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "krv68ctl: device 1 did not confirm the write (its echo differs from the "
                         "request)\n");
    }
}

TEST_F(LinkRetryTest, ClearWithoutConfirmationSendsNothing)
{
    const CliResult r = Run({"clear", "energy"});
    // Exit 2 for a wipe without --yes, and no request sent.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--yes"), std::string::npos);
    EXPECT_TRUE(m_sim.Log().empty());

    ASSERT_EQ(Run({"clear", "energy", "--yes"}).code, 0);
    const std::vector<SimRequest> log = m_sim.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].start, 252);
    // Clearing energy writes 78 to 252, while clearing demand writes 888 to 251.
    EXPECT_EQ(log[0].values, std::vector<int>{78});
}

TEST_F(LinkRetryTest, RelaySwitchesItsCoil)
{
    CliResult r = Run({"relay", "1", "on"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "DO1 ON\n");
    EXPECT_TRUE(m_sim.Coil(1));
    // DO1 and 1 name the same coil, and the state is accepted in either case.
    r = Run({"relay", "DO1", "OFF"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "DO1 OFF\n");
    EXPECT_FALSE(m_sim.Coil(1));
    const std::vector<SimRequest> log = m_sim.Log();
    ASSERT_EQ(log.size(), 2u);
    // Function 5 writes a single coil: 0xFF00 switches it on and 0 off, as Modbus defines.
    EXPECT_EQ(log[0].function, 5);
    EXPECT_EQ(log[0].start, 1);
    EXPECT_EQ(log[0].values, std::vector<int>{0xFF00});
    EXPECT_EQ(log[1].values, std::vector<int>{0});
}

TEST_F(LinkRetryTest, RelayInAlarmModeRefusesTheCommand)
{
    m_sim.SetRegister(212, 1); // relay 1 follows the alarms
    const CliResult r = Run({"relay", "0", "on"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // The meter's exception 3 is reported together with a hint about the alarm mode.
    EXPECT_NE(r.err.find("exception 3 (illegal data value)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Alarm mode"), std::string::npos) << r.err;
    EXPECT_FALSE(m_sim.Coil(0));
}

TEST_F(LinkRetryTest, BadRelayArgumentsSendNothing)
{
    EXPECT_EQ(Run({"relay", "2", "on"}).code, 2);
    EXPECT_EQ(Run({"relay", "0", "maybe"}).code, 2);
    // Both bad commands are rejected before any request reaches the meter.
    EXPECT_TRUE(m_sim.Log().empty());
}

// Replies the simulator never sends.
TEST(DiagnoseReplyTest, NamesWhatIsWrongWithAReply)
{
    // Port path, baud rate and device address, each of which appears in the messages.
    const LinkPlace place{"/dev/ttyUSB0", 4800, 7};
    // A null buffer of length 0 is read as no reply at all.
    EXPECT_EQ(DiagnoseReply(nullptr, 0, 3, 25, place).message,
              "no reply from device 7 on /dev/ttyUSB0 at 4800 baud");

    // 0x83 is function 3 with the Modbus error bit 0x80 set; 99 has no name, so the message
    // carries no description in brackets.
    Byte exception[5] = {7, 0x83, 99, 0, 0};
    // A valid CRC over the first three bytes, appended low byte first as Modbus RTU sends it, lets
    // the reply be read as an exception rather than a bad CRC.
    const std::uint16_t crc = MeterProtocol::CalcCRC(exception, 3);
    exception[3] = static_cast<Byte>(crc & 0xFF);
    exception[4] = static_cast<Byte>(crc >> 8);
    const LinkFailure f = DiagnoseReply(exception, 5, 3, 25, place);
    EXPECT_EQ(f.kind, LinkFailure::Exception);
    EXPECT_EQ(f.exceptionCode, 99);
    EXPECT_EQ(f.message, "device 7 answered with exception 99");
    EXPECT_FALSE(f.Retryable());

    // Two bytes where a full reply was expected: incomplete and retryable, unlike an exception.
    const Byte stub[2] = {7, 3};
    EXPECT_EQ(DiagnoseReply(stub, 2, 3, 25, place).kind, LinkFailure::Incomplete);
    EXPECT_TRUE(DiagnoseReply(stub, 2, 3, 25, place).Retryable());
}

} // namespace

namespace {

class ScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Its own simulator outside CliSimTest, moved to address 2 so that addresses 1 and 3 are
        // silent.
        ASSERT_TRUE(m_sim.Start());
        m_sim.SetAddress(2);
    }
    MeterSimulator m_sim;
};

TEST_F(ScanTest, FindsTheAddressThatAnswersAtEachRate)
{
    const CliResult r = RunCommand({"--port", m_sim.PortPath(), "--timeout", "500", "scan",
                                    "--from", "1", "--to", "3", "--bauds", "9600,4800"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "device 2 at 9600 baud\ndevice 2 at 4800 baud\n");
    EXPECT_EQ(r.err, "");
    const std::vector<SimRequest> log = m_sim.Log();
    // Three addresses at two rates make six requests, each reading 10 registers from 0.
    ASSERT_EQ(log.size(), 6u);
    for (const SimRequest& request : log) {
        EXPECT_EQ(request.function, 3);
        EXPECT_EQ(request.start, 0);
        EXPECT_EQ(request.count, 10);
    }
}

TEST_F(ScanTest, FindsEveryMeterOnABusAndAsksEachAddressOnce)
{
    // Meters 4 and 5 share the bus with the one at address 2.
    ASSERT_TRUE(m_sim.AddMeter(4));
    ASSERT_TRUE(m_sim.AddMeter(5));
    // A window generous for a loaded machine; the default's speed is a benchmark's business.
    const CliResult r = RunCommand(
        {"--port", m_sim.PortPath(), "scan", "--from", "1", "--to", "6", "--window", "400"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "device 2 at 9600 baud\ndevice 4 at 9600 baud\ndevice 5 at 9600 baud\n");
    std::vector<int> asked;
    for (const SimRequest& request : m_sim.Log())
        asked.push_back(request.address);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6})); // no retries for the silent ones
}

TEST_F(ScanTest, NoDeviceInTheRangeFails)
{
    const CliResult r =
        RunCommand({"--port", m_sim.PortPath(), "--json", "scan", "--from", "3", "--to", "4"});
    EXPECT_EQ(r.code, 1);
    // With --json an empty devices array is printed even though the exit code is 1.
    EXPECT_EQ(nlohmann::json::parse(r.out)["devices"].size(), 0u);
    EXPECT_EQ(r.err, "krv68ctl: no device answered on " + m_sim.PortPath() + "\n");
}

TEST(PortsTest, ListsAsJsonArray)
{
    const CliResult r = RunCommand({"ports", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out).is_array());
}

} // namespace
