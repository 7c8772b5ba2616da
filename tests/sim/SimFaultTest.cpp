// Each injected fault as a Modbus master meets it, and the line's timing.

#include "SimMaster.h"
#include "SimRegisters.h"

#include <cerrno>
#include <chrono>

namespace {

// Pairs an injected fault with the errno that Read reports once libmodbus meets it.
struct FaultCase
{
    SimFault fault;
    int error; // errno libmodbus reports
};

// gtest prints parameters through this overload, so failures name the fault instead of dumping its
// bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << SimFaultName(c.fault);
}

class SimFaultTest : public SimMaster, public ::testing::WithParamInterface<FaultCase>
{
};

// Each fault must spoil exactly one reply. The log shows the meter still took the request, and the
// final read shows the next exchange is normal again.
TEST_P(SimFaultTest, HitsTheNextReplyOnly)
{
    sim.SetLateDelayMs(1500); // past the master's 1 s time-out
    sim.InjectFault(GetParam().fault);
    int error = 0;
    EXPECT_TRUE(Read(0, 10, &error).empty());
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(sim.Log().size(), 1u);                        // the meter heard the request
    // A late reply is still on its way for up to 1500 ms. Flushing any earlier would leave it to
    // be taken as the answer to the next read.
    Drain(GetParam().fault == SimFault::Late ? 1500 : 100); // the late reply too
    EXPECT_EQ(Read(SimReg::kFrequency, 1), std::vector<int>{5000});
}

INSTANTIATE_TEST_SUITE_P(Faults, SimFaultTest,
                         ::testing::Values(FaultCase{SimFault::NoReply, ETIMEDOUT},
                                           FaultCase{SimFault::BadCrc, EMBBADCRC},
                                           FaultCase{SimFault::WrongFunction, EMBBADDATA},
                                           FaultCase{SimFault::Exception, EMBXSFAIL},
                                           FaultCase{SimFault::Late, ETIMEDOUT},
                                           FaultCase{SimFault::Truncated, ETIMEDOUT},
                                           FaultCase{SimFault::Garbage, EMBBADCRC},
                                           FaultCase{SimFault::OtherAddress, EMBBADSLAVE}),
                         [](const auto& info) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so any '-' in a fault name is stripped.
                             std::string name = SimFaultName(info.param.fault);
                             std::erase(name, '-');
                             return name;
                         });

using SimLineTest = SimMaster;

TEST_F(SimLineTest, LateReplyComesAfterTheDelay)
{
    // At 300 ms the delay is under the 1 s time-out, so the reply is still accepted. 280 ms leaves
    // a little slack below the set delay.
    sim.SetLateDelayMs(300);
    sim.InjectFault(SimFault::Late);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(SimReg::kFrequency, 1), std::vector<int>{5000});
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(280));
}

TEST_F(SimLineTest, StandingFaultLastsUntilCleared)
{
    sim.SetFaultExceptionCode(2);
    // A count of -1 keeps the fault on every reply until ClearFaults. libmodbus reports exception
    // code 2 as EMBXILADD.
    sim.InjectFault(SimFault::Exception, -1);
    for (int i = 0; i < 3; ++i) {
        int error = 0;
        EXPECT_TRUE(Read(0, 1, &error).empty());
        EXPECT_EQ(error, EMBXILADD);
    }
    sim.ClearFaults();
    EXPECT_EQ(Read(SimReg::kFrequency, 1), std::vector<int>{5000});
}

TEST_F(SimLineTest, UnplugFailsTheMasterAndStartPlugsBackIn)
{
    // The relay time is written before unplugging so the final read can show the settings
    // survived.
    ASSERT_EQ(Write(SimReg::kRelayTime1, {42}), 0);
    sim.InjectFault(SimFault::Unplug);
    EXPECT_TRUE(Read(0, 10).empty());
    // Waits until both the write and the failed read are logged. The loop below then polls for up
    // to 5 s (500 × 10 ms) for the simulator to stop.
    ASSERT_TRUE(sim.WaitForRequests(2, 2000));
    for (int i = 0; i < 500 && sim.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(sim.IsRunning());
    EXPECT_TRUE(sim.PortPath().empty());
    EXPECT_TRUE(Read(0, 10).empty()); // the cable is out

    // Start opens a fresh port, so the master must reconnect to the new PortPath.
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Read(SimReg::kRelayTime1, 1), std::vector<int>{42}); // same meter, same settings
}

TEST_F(SimLineTest, PacedReplyTakesItsWireTime)
{
    ASSERT_TRUE(Connect(2400));
    sim.SetPacing(true);
    // The time-out goes up to 3 s so the slow line cannot trip the default 1 s.
    modbus_set_response_timeout(ctx, 3, 0);
    const auto begin = std::chrono::steady_clock::now();
    // The reply has an address, a function code, a byte count, 51 × 2 data bytes and 2 CRC bytes,
    // 107 in all. At 10 bits each that is 1070 bits; 1070 / 2400 ≈ 446 ms.
    EXPECT_EQ(Read(0, 51).size(), 51u);
    // 107 bytes of 10 bits at 2400 baud: 446 ms on the wire.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(400));
}

} // namespace
