// The meter served as RTU over TCP on a loopback port, read and written by the tool's own
// exchanges over its network port, as the program does with --simulate where there is no
// pseudo-terminal.
#include "RtuTcpMeter.h"
#include "CommGlobals.h"
#include "Exchange.h"
#include "SimRegisters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RtuTcpMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(meter.Start(error)) << error;
        ASSERT_NE(meter.Port(), 0u);
        g_nDeviceAddr = 1;
        g_pPort = &g_NetworkPort;
    }
    void TearDown() override { g_NetworkPort.Close(); }

    bool Connect()
    {
        return g_NetworkPort.Open("127.0.0.1", meter.Port(), NetworkPort::Framing::RtuOverTcp);
    }

    RtuTcpMeter meter{1};
};

TEST_F(RtuTcpMeterTest, ReadsAndWritesReachTheModel)
{
    ASSERT_TRUE(Connect()) << g_NetworkPort.LastErrorText();
    const std::vector<int> block = {26400, 1, 17600, 2, 0,    0, 3, 0, 0, 4,
                                    5500,  5, 4500,  6, 0x10, 0, 7, 1, 0};
    ASSERT_TRUE(SendWriteRegs(220, 19, block.data())); // does not wait for the reply
    int regs[19] = {};
    ASSERT_TRUE(ExchangeReadRegs(220, 19, 400, regs, 19)); // served after the write
    EXPECT_EQ(std::vector<int>(regs, regs + 19), block);
    EXPECT_EQ(meter.Registers(220, 19), block);

    meter.SetRegister(230, 1234);
    ASSERT_TRUE(ExchangeReadRegs(230, 1, 400, regs, 1));
    EXPECT_EQ(regs[0], 1234);

    int volts = 0; // the live model's default source: 230.00 V
    ASSERT_TRUE(ExchangeReadRegs(SimReg::kVoltage, 1, 400, &volts, 1));
    EXPECT_EQ(volts, 23000);
}

TEST_F(RtuTcpMeterTest, AnotherAddressGetsNoAnswer)
{
    ASSERT_TRUE(Connect());
    g_nDeviceAddr = 2;
    int value = -1;
    EXPECT_FALSE(ExchangeReadRegs(SimReg::kAddress, 1, 300, &value, 1));
    EXPECT_EQ(value, -1);
}

TEST_F(RtuTcpMeterTest, ANewClientIsServedAfterTheLastOneLeftMidFrame)
{
    ASSERT_TRUE(Connect());
    const Byte half[] = {1, 3, 0}; // the start of a read, then the client goes
    ASSERT_EQ(g_NetworkPort.Write(half, 3), 3);
    g_NetworkPort.Close();
    ASSERT_TRUE(Connect());
    int address = 0;
    ASSERT_TRUE(ExchangeReadRegs(SimReg::kAddress, 1, 400, &address, 1));
    EXPECT_EQ(address, 1);
}

TEST_F(RtuTcpMeterTest, StopClosesThePort)
{
    const unsigned port = meter.Port();
    meter.Stop();
    EXPECT_EQ(meter.Port(), 0u);
    EXPECT_FALSE(g_NetworkPort.Open("127.0.0.1", port, NetworkPort::Framing::RtuOverTcp));
}

} // namespace
