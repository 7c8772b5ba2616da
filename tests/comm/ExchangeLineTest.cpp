// The one-shot exchanges over a real line to the simulated meter: what they take as the
// meter's answer, and requests that follow each other at once at a slow rate.
#include "CommGlobals.h"
#include "Exchange.h"
#include "MeterSimulator.h"

#include <gtest/gtest.h>

#include <vector>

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

} // namespace
