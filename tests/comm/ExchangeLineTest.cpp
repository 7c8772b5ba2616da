// The exchanges over a real line to the simulated meter and to a misbehaving gateway: what they
// take as the meter's answer, requests that follow each other at once at a slow rate, and a
// polling view's requests under line faults, where no reply to another request may ever pass
// for the reply to the one asked.
#include "CommGlobals.h"
#include "Exchange.h"
#include "MeterProtocol.h"
#include "MeterSimulator.h"
#include "ScriptedTcpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

namespace {

// A valid alarm-parameter block: its write is 47 bytes on the line.
const std::vector<int> kAlarmBlock = {26400, 1, 17600, 2, 0,    0, 3, 0, 0, 4,
                                      5500,  5, 4500,  6, 0x10, 0, 7, 1, 0};

class ExchangeLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        sim.SetLive(false);
        g_nDeviceAddr = 1;
    }
    void TearDown() override { g_SerialPort.Close(); }

    bool Connect(unsigned baud) { return g_SerialPort.Open(sim.PortPath(), baud, 8, 0, 0); }

    MeterSimulator sim{1};
};

TEST_F(ExchangeLineTest, ABlockWriteFollowedAtOnceByAReadReachesTheMeterWhole)
{
    ASSERT_TRUE(Connect(2400));
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> block = kAlarmBlock;
        block[1] = round;
        sim.ClearLog();
        ASSERT_TRUE(SendWriteRegs(220, 19, block.data()));
        int regs[19] = {};
        EXPECT_TRUE(ExchangeReadRegs(220, 19, 400, regs, 19));
        EXPECT_EQ(std::vector<int>(regs, regs + 19), block);
        const std::vector<SimRequest> log = sim.Log();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].raw.size(), 47u);
        EXPECT_EQ(log[0].values, block);
        EXPECT_EQ(log[1].function, 3);
    }
    EXPECT_EQ(sim.DiscardedBytes(), 0u);
}

TEST_F(ExchangeLineTest, OnlyTheAddressedMetersAnswerCounts)
{
    ASSERT_TRUE(Connect(9600));
    const struct
    {
        SimFault fault;
        bool read;  // the one-shot read takes the reply
        bool write; // the write counts as confirmed
    } cases[] = {
        {SimFault::None, true, true},
        {SimFault::OtherAddress, false, false},
        {SimFault::OtherEcho, true, false},
        {SimFault::WrongFunction, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SimFaultName(c.fault));
        sim.InjectFault(c.fault, -1);
        int regs[19] = {};
        EXPECT_EQ(ExchangeReadRegs(220, 19, 200, regs, 19), c.read);
        EXPECT_EQ(ExchangeWriteRegs(220, 19, kAlarmBlock.data(), 200), c.write);
        sim.ClearFaults();
    }
}

using Frame = std::vector<Byte>;

// Two blocks of the same size, polled in turn as the harmonic view polls its phases (the
// harmonic ratios of Va and Vb).
constexpr int kBlocks[2] = {806, 836};
constexpr int kBlockCount = 10;
constexpr int kPeriodMs = 200;
constexpr int kLateMs = 300; // later than one poll period
// Enough ticks for three requests to go unanswered, each after the line has settled.
constexpr int kAnsweredTicks = 8;
constexpr int kUnansweredTicks = 24;

// Every register holds a value no other register holds.
int ValueAt(int reg)
{
    return (reg * 7 + 11) & 0xFFFF;
}

struct PollOutcome
{
    int good = 0;  // replies taken
    int wrong = 0; // replies taken whose values belong to another block
    bool stale = false;
    std::string notes; // the traffic monitor's words about skipped and discarded bytes
};

// A polling view's ticks: take the reply to the last request, then ask the other block.
PollOutcome PollInTurn(int ticks)
{
    PollOutcome outcome;
    g_LinkHealth.SetNoteListener([&](const std::string& text) { outcome.notes += text + "\n"; });
    PollCycle poll;
    poll.SendReadRegs(kBlocks[0], kBlockCount);
    for (int tick = 1; tick <= ticks; ++tick) {
        SleepMs(kPeriodMs);
        int regs[kBlockCount] = {};
        const int asked = poll.LastStart();
        if (poll.ReceiveReply(regs, kBlockCount)) {
            ++outcome.good;
            for (int i = 0; i < kBlockCount; ++i)
                if (regs[i] != ValueAt(asked + i)) {
                    ++outcome.wrong;
                    break;
                }
        }
        poll.SendReadRegs(kBlocks[tick % 2], kBlockCount);
    }
    outcome.stale = g_LinkHealth.IsStale();
    g_LinkHealth.SetNoteListener({});
    return outcome;
}

struct LineFault
{
    const char* what;
    bool answered;     // the polls get their replies
    const char* noted; // the traffic monitor names what was skipped or discarded
};

int TicksFor(const LineFault& fault)
{
    return fault.answered ? kAnsweredTicks : kUnansweredTicks;
}

void ExpectOutcome(const LineFault& fault, const PollOutcome& outcome)
{
    const int ticks = TicksFor(fault);
    EXPECT_EQ(outcome.wrong, 0) << "a reply to another request was taken";
    if (fault.answered) {
        EXPECT_GE(outcome.good, ticks - 1);
        EXPECT_FALSE(outcome.stale);
    } else {
        EXPECT_EQ(outcome.good, 0);
        EXPECT_TRUE(outcome.stale) << "three requests without a valid reply make the view stale";
    }
    EXPECT_NE(outcome.notes.find(fault.noted), std::string::npos) << outcome.notes;
}

class PollingLineTest : public ExchangeLineTest
{
protected:
    void SetUp() override
    {
        ExchangeLineTest::SetUp();
        for (const int start : kBlocks)
            for (int i = 0; i < kBlockCount; ++i)
                sim.SetRegister(start + i, ValueAt(start + i));
        sim.SetLateDelayMs(kLateMs);
        ForgetQuietWait();
        g_LinkHealth.ForgetMisses();
    }
};

TEST_F(PollingLineTest, MeterFaultsNeverShowAnotherRequestsReply)
{
    ASSERT_TRUE(Connect(9600));
    const struct
    {
        SimFault fault;
        LineFault expected;
    } cases[] = {
        {SimFault::None, {"none", true, ""}},
        {SimFault::OtherAddress,
         {"another device", false, "skipped, not the reply to this request (from device"}},
        {SimFault::WrongFunction,
         {"wrong function", false, "skipped, not the reply to this request (function"}},
        {SimFault::Late, {"late", false, "discarded: arrived while the line settled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.what);
        sim.InjectFault(c.fault, -1);
        ExpectOutcome(c.expected, PollInTurn(TicksFor(c.expected)));
        sim.ClearFaults();
        // The line settles and a valid reply comes again: the view is live once more.
        EXPECT_GT(PollInTurn(10).good, 0);
        EXPECT_FALSE(g_LinkHealth.IsStale());
    }
}

// A gateway (RTU over TCP) that answers each request as a test says, with the meter's reply
// computed from the request.
class MisbehavingGateway
{
public:
    using Answer = std::function<void(int fd, const Frame& reply)>;

    explicit MisbehavingGateway(Answer answer)
        : m_server([answer](int fd, const std::vector<Byte>& first) {
              std::vector<Byte> request = first;
              for (;;) {
                  if (request.size() >= 8 && request[1] == 3)
                      answer(fd, ReplyTo(request));
                  pollfd in{fd, POLLIN, 0};
                  if (::poll(&in, 1, 3000) <= 0)
                      return;
                  request.resize(300);
                  const ssize_t n = ::recv(fd, request.data(), request.size(), 0);
                  if (n <= 0)
                      return;
                  request.resize(static_cast<size_t>(n));
              }
          })
    {
    }
    unsigned Port() const { return m_server.Port(); }

    // A function-3 reply from `address` carrying these registers.
    static Frame Reply(int address, const std::vector<int>& regs)
    {
        Frame f = {static_cast<Byte>(address), 3, static_cast<Byte>(2 * regs.size())};
        for (const int r : regs) {
            f.push_back(static_cast<Byte>(r >> 8));
            f.push_back(static_cast<Byte>(r & 0xFF));
        }
        const unsigned crc = MeterProtocol::CalcCRC(f.data(), static_cast<int>(f.size()));
        f.push_back(static_cast<Byte>(crc & 0xFF));
        f.push_back(static_cast<Byte>(crc >> 8));
        return f;
    }

private:
    static Frame ReplyTo(const std::vector<Byte>& request)
    {
        const int start = request[2] << 8 | request[3];
        const int count = request[4] << 8 | request[5];
        std::vector<int> regs;
        for (int i = 0; i < count; ++i)
            regs.push_back(ValueAt(start + i));
        return Reply(request[0], regs);
    }

    ScriptedTcpServer m_server;
};

TEST_F(PollingLineTest, GatewayFaultsNeverShowAnotherRequestsReply)
{
    using Answer = MisbehavingGateway::Answer;
    const struct
    {
        Answer answer;
        LineFault expected;
    } cases[] = {
        {[](int fd, const Frame& reply) {
             // a complete reply of another length (to another request) comes first
             ScriptedTcpServer::Send(fd, MisbehavingGateway::Reply(1, {ValueAt(0), ValueAt(1)}));
             ScriptedTcpServer::Send(fd, reply);
         },
         {"another length first", true,
          "skipped, not the reply to this request (2 registers for 10 asked)"}},
        {[](int fd, const Frame& reply) {
             ScriptedTcpServer::Send(fd, MisbehavingGateway::Reply(9, std::vector<int>(10, 1)));
             ScriptedTcpServer::Send(fd, reply);
         },
         {"another device first", true,
          "skipped, not the reply to this request (from device 9, not device 1)"}},
        {[](int fd, const Frame& reply) {
             Frame wrong = reply;
             wrong[1] = 4;
             const unsigned crc = MeterProtocol::CalcCRC(wrong.data(), wrong.size() - 2);
             wrong[wrong.size() - 2] = static_cast<Byte>(crc & 0xFF);
             wrong[wrong.size() - 1] = static_cast<Byte>(crc >> 8);
             ScriptedTcpServer::Send(fd, wrong);
         },
         {"wrong function", false, "(function 4 to a function 3 request)"}},
        {[](int fd, const Frame& reply) {
             std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs));
             ScriptedTcpServer::Send(fd, reply);
         },
         {"late by more than a poll period", false, "discarded: arrived while the line settled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.what);
        MisbehavingGateway gateway(c.answer);
        ASSERT_TRUE(
            g_NetworkPort.Open("127.0.0.1", gateway.Port(), NetworkPort::Framing::RtuOverTcp));
        g_pPort = &g_NetworkPort;
        ForgetQuietWait();
        g_LinkHealth.ForgetMisses();
        ExpectOutcome(c.expected, PollInTurn(TicksFor(c.expected)));
        g_NetworkPort.Close();
        g_pPort = &g_SerialPort;
    }
}

} // namespace
