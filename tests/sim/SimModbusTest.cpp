// The simulated meter as libmodbus, an independent master, sees it over its pty.

#include "SimMaster.h"
#include "SimRegisters.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

using SimModbusTest = SimMaster;

// Values are fixed point: volts ×100, amps ×1000, watts ×10. A 230 V, 5 A phase gives 1150.0 W →
// 11500. Three phases give 3450.0 W → 34500, which fits the low word, so the high word is 0. 230 ×
// √3 = 398.37 V → 39837.
TEST_F(SimModbusTest, MeasurementBlockShowsTheDefaultSource)
{
    const std::vector<int> r = Read(0, 51);
    ASSERT_EQ(r.size(), 51u);
    EXPECT_EQ(r[SimReg::kVoltage], 23000);     // 230.00 V
    EXPECT_EQ(r[SimReg::kLineVoltage], 39837); // 230 V x sqrt(3)
    EXPECT_EQ(r[SimReg::kCurrent + 2], 5000);  // 5.000 A
    EXPECT_EQ(r[SimReg::kPower + 1], 11500);   // 1150.0 W
    EXPECT_EQ(r[SimReg::kPowerTotal], 34500);  // 3450.0 W, low word
    EXPECT_EQ(r[SimReg::kPowerTotal + 1], 0);
    EXPECT_EQ(r[SimReg::kPf], 1000);
    EXPECT_EQ(r[SimReg::kFrequency], 5000);
    EXPECT_EQ(r[SimReg::kCtRatio], 1);
    EXPECT_EQ(r[SimReg::kPtRatio], 1);
}

TEST_F(SimModbusTest, ParametersWrittenAreReadBackAndTheAddressStays)
{
    // The six words start at kAddress. The second is the CT setting, which kCtRatio also reads.
    ASSERT_EQ(Write(SimReg::kAddress, {5, 20, 1, 7, 8, 0}), 0);
    EXPECT_EQ(Read(SimReg::kAddress, 6), (std::vector<int>{5, 20, 1, 7, 8, 0}));
    EXPECT_EQ(Read(SimReg::kCtRatio, 1), std::vector<int>{20}); // one CT setting, two addresses
    // The written address 5 is only stored, so the master can go on using slave 1.
    EXPECT_EQ(sim.Address(), 1); // still answering at 1: the new address is only stored
}

TEST_F(SimModbusTest, CoilWritesDriveTheRelayWord)
{
    ASSERT_EQ(modbus_write_bit(ctx, 1, TRUE), 1);
    // Both bytes start at 9, so a byte the read did not fill would show.
    std::uint8_t bits[2] = {9, 9};
    ASSERT_EQ(modbus_read_bits(ctx, 0, 2, bits), 2);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 1);
    // Coil 1 on sets bit 1 of the relay word: 1 << 1 = 2.
    EXPECT_EQ(Read(SimReg::kRelayState, 1), std::vector<int>{2});
    EXPECT_TRUE(sim.Coil(1));
    ASSERT_EQ(modbus_write_bit(ctx, 1, FALSE), 1);
    EXPECT_FALSE(sim.Coil(1));
}

TEST_F(SimModbusTest, DiscreteInputsFollowTheTestApi)
{
    sim.SetInput(1, true);
    std::uint8_t bits[2] = {9, 9};
    ASSERT_EQ(modbus_read_input_bits(ctx, 0, 2, bits), 2);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 1);
}

TEST_F(SimModbusTest, FactoryWritesNeedTheKeyWordAndLandWhereTheyAreRead)
{
    // Without the leading 52 the write is refused with an illegal value, and the default {0, 1}
    // stays. With 52 the following words land, and the 52 itself is not stored.
    EXPECT_EQ(Write(SimReg::kCurrentClass, {1, 0}), EMBXILVAL);
    EXPECT_EQ(Read(SimReg::kCurrentClass, 2), (std::vector<int>{0, 1}));
    ASSERT_EQ(Write(SimReg::kCurrentClass, {52, 1, 0}), 0);
    EXPECT_EQ(Read(SimReg::kCurrentClass, 2), (std::vector<int>{1, 0}));
    ASSERT_EQ(Write(SimReg::kSerial, {52, 0x1170, 0x0001}), 0);
    EXPECT_EQ(Read(SimReg::kSerial, 2), (std::vector<int>{0x1170, 0x0001}));
}

TEST_F(SimModbusTest, RefusedRequestsGetTheirExceptionCodes)
{
    struct Case
    {
        const char* what;
        std::function<int()> request; // returns errno after a failed call
        int expected;
    };
    // Turns a libmodbus return code into errno on failure, or 0.
    auto fails = [](int rc) { return rc < 0 ? errno : 0; };
    std::uint16_t regs[8] = {};
    const std::vector<Case> cases = {
        {"unknown function 4", [&] { return fails(modbus_read_input_registers(ctx, 0, 1, regs)); },
         EMBXILFUN},
        {"register the meter lacks",
         [&] { return fails(modbus_read_registers(ctx, 100, 2, regs)); }, EMBXILADD},
        {"read past the measurement block",
         [&] { return fails(modbus_read_registers(ctx, 45, 8, regs)); }, EMBXILADD},
        {"write to a measured value", [&] { return Write(SimReg::kVoltage, {1}); }, EMBXILADD},
        {"write to a version word",
         [&] {
             return Write(SimReg::kSoftwareVersion, {52, 1});
         },
         EMBXILADD},
        {"coil 2", [&] { return fails(modbus_write_bit(ctx, 2, TRUE)); }, EMBXILADD},
        {"address 0", [&] { return Write(SimReg::kAddress, {0}); }, EMBXILVAL},
        {"CT 10001", [&] { return Write(SimReg::kCtSetting, {10001}); }, EMBXILVAL},
        {"return time 121", [&] { return Write(SimReg::kRelayTime1, {121}); }, EMBXILVAL},
        {"energy clear with the wrong value", [&] { return Write(SimReg::kEnergyClear, {77}); },
         EMBXILVAL},
        {"coefficients without key", [&] { return Write(SimReg::kCoefficients, {18500}); },
         EMBXILVAL},
        {"calibration enable without key", [&] { return Write(SimReg::kCalibEnable, {888}); },
         EMBXILVAL},
        {"restore without key",
         [&] {
             return Write(SimReg::kRestoreFactory, {888, 0});
         },
         EMBXILVAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.request(), c.expected) << c.what;
    EXPECT_EQ(Read(SimReg::kCoefficients, 1), std::vector<int>{18500}); // nothing was written
}

TEST_F(SimModbusTest, EnergyClearFrameIsLoggedAndCarriedOut)
{
    // Emptying the log makes the energy-clear write log[0].
    sim.ClearLog();
    ASSERT_EQ(Write(SimReg::kEnergyClear, {78}), 0);
    const std::vector<SimRequest> log = sim.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].address, 1);
    EXPECT_EQ(log[0].function, 16);
    EXPECT_EQ(log[0].start, 252);
    EXPECT_EQ(log[0].count, 1);
    EXPECT_EQ(log[0].values, std::vector<int>{78});
    EXPECT_EQ(log[0].raw, (std::vector<std::uint8_t>{0x01, 0x10, 0x00, 0xFC, 0x00, 0x01, 0x02, 0x00,
                                                     0x4E, 0x32, 0x58}));
    // Stops the model from adding energy between the clear and the read, so all twelve words must
    // be 0.
    sim.SetLive(false); // no load may add energy between the clear and the read
    EXPECT_EQ(Read(SimReg::kEnergy, 12), std::vector<int>(12, 0));
}

TEST_F(SimModbusTest, OtherAddressesAndBroadcastsGetNoReply)
{
    modbus_set_slave(ctx, 2);
    int error = 0;
    // No meter has address 2, so the read runs into the 1 s time-out.
    EXPECT_TRUE(Read(0, 10, &error).empty());
    EXPECT_EQ(error, ETIMEDOUT);

    modbus_set_slave(ctx, 0); // broadcast: carried out, never answered
    const int rc = Write(SimReg::kRelayTime2, {30});
    EXPECT_TRUE(rc == 0 || rc == ETIMEDOUT) << rc; // older libmodbus waits for a reply
    modbus_set_slave(ctx, 1);
    EXPECT_EQ(Read(SimReg::kRelayTime2, 1), std::vector<int>{30});

    const std::vector<SimRequest> log = sim.Log();
    // The log keeps frames no meter answered: the read to address 2 first, then the broadcast.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].address, 2);
    EXPECT_EQ(log[1].address, 0);
}

TEST_F(SimModbusTest, GarbageOnTheLineIsSkipped)
{
    // Raw bytes go straight to the serial descriptor, bypassing libmodbus framing. The pause lets
    // the quiet line make the simulator drop the partial frame before the real request arrives.
    const int fd = modbus_get_socket(ctx);
    const std::uint8_t noise[] = {0x55, 0x01, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xAA, 0x03};
    ASSERT_EQ(::write(fd, noise, sizeof noise), static_cast<ssize_t>(sizeof noise));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the line goes quiet
    EXPECT_EQ(Read(SimReg::kFrequency, 1), std::vector<int>{5000});
    // DiscardedBytes must count at least every byte of the noise.
    EXPECT_GE(sim.DiscardedBytes(), sizeof noise);
}

// Several meters on one line, as on a multi-drop RS-485 bus.
TEST_F(SimModbusTest, MetersOnOneLineAnswerTheirOwnAddressesOnly)
{
    // AddMeter refuses a taken address, the first meter's address 1, and 248, which lies above the
    // unicast range 1–247.
    ASSERT_TRUE(sim.AddMeter(7));
    EXPECT_FALSE(sim.AddMeter(7)); // taken
    EXPECT_FALSE(sim.AddMeter(1)); // the first meter's
    EXPECT_FALSE(sim.AddMeter(248));
    EXPECT_EQ(sim.Addresses(), (std::vector<int>{1, 7}));
    // Meter 7 gets its own source, 220 V and 2 A, so the readings show which meter answered.
    ASSERT_TRUE(sim.SetSourceAt(7, 220.0, 2.0, 0.0, 50.0));

    EXPECT_EQ(Read(SimReg::kVoltage, 1), std::vector<int>{23000});
    ASSERT_EQ(modbus_set_slave(ctx, 7), 0);
    EXPECT_EQ(Read(SimReg::kVoltage, 1), std::vector<int>{22000});
    EXPECT_EQ(Read(SimReg::kCurrent, 1), std::vector<int>{2000});
    EXPECT_EQ(Read(SimReg::kAddress, 1), std::vector<int>{7});
    const int serial = 68012345 + 7;
    // The serial is stored low word first: serial & 0xFFFF, then serial >> 16.
    EXPECT_EQ(Read(SimReg::kSerial, 2), (std::vector<int>{serial & 0xFFFF, serial >> 16}));

    // A write reaches only the meter it names.
    ASSERT_EQ(Write(SimReg::kCtRatio, {40}), 0);
    EXPECT_EQ(sim.RegistersAt(7, SimReg::kCtRatio, 1), std::vector<int>{40});
    // Registers reads the first meter, which keeps its ratio of 1.
    EXPECT_EQ(sim.Registers(SimReg::kCtRatio, 1), std::vector<int>{1});

    // Nobody answers a third address; the line stays usable afterwards.
    ASSERT_EQ(modbus_set_slave(ctx, 3), 0);
    int error = 0;
    EXPECT_TRUE(Read(SimReg::kVoltage, 1, &error).empty());
    EXPECT_EQ(error, ETIMEDOUT);
    ASSERT_EQ(modbus_set_slave(ctx, 1), 0);
    EXPECT_EQ(Read(SimReg::kVoltage, 1), std::vector<int>{23000});
}

TEST_F(SimModbusTest, BroadcastWriteReachesEveryMeterOnTheLine)
{
    ASSERT_TRUE(sim.AddMeter(2));
    ASSERT_EQ(modbus_set_slave(ctx, 0), 0);
    const std::uint16_t value = 30;
    // A broadcast gets no reply, so the return code is ignored. WaitForRequests makes sure the
    // simulator has handled the frame before the checks.
    modbus_write_registers(ctx, SimReg::kCtRatio, 1, &value); // never answered
    ASSERT_TRUE(sim.WaitForRequests(1, 5000));
    EXPECT_EQ(sim.Registers(SimReg::kCtRatio, 1), std::vector<int>{30});
    EXPECT_EQ(sim.RegistersAt(2, SimReg::kCtRatio, 1), std::vector<int>{30});
    // No meter has address 9, so RegistersAt returns empty.
    EXPECT_TRUE(sim.RegistersAt(9, SimReg::kCtRatio, 1).empty());
}

} // namespace
