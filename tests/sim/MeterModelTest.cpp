// The live meter model: readings, energy, demand, harmonics, alarms and relays, driven by a
// clock the test moves.

#include "MeterModel.h"
#include "SimRegisters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace std::chrono_literals;

class MeterModelTest : public ::testing::Test
{
protected:
    // Computes the first registers at the starting time point before any test reads them.
    void SetUp() override { model.Update(now); }
    void Advance(double seconds)
    {
        // Converts fractional seconds to the model clock's ticks, so Advance(1.5) moves the clock
        // by one and a half seconds.
        now += std::chrono::duration_cast<MeterModel::Clock::duration>(
            std::chrono::duration<double>(seconds));
        model.Update(now);
    }
    int Reg(int reg) const { return model.Bank().Get(reg); }
    int Signed(int reg) const { return model.Bank().GetSigned(reg); }
    long Counter(int reg) const { return static_cast<long>(model.Bank().Get32(reg)); }
    // Sets the same voltage, current and angle source, then recomputes with Advance(0) so readings
    // follow without time passing.
    void Source(double volts, double amps, double angle, double hz = 50.0)
    {
        model.SetSource({volts, amps, angle}, hz);
        Advance(0);
    }

    MeterModel model;
    // Starts one hour past the clock's epoch; only Advance moves it.
    MeterModel::Clock::time_point now = MeterModel::Clock::time_point{} + 1h;
};

TEST_F(MeterModelTest, EnergyCountsPrimaryEnergyByDirection)
{
    struct Case
    {
        int ct, pt;
        double angle;
        int counter;       // the counter that grows
        // With CT 10 and PT 2 the primary energy is 20 times the secondary, 20 x 34.5 = 690.
        double tenthsHour; // its growth in one hour, 0.1 kWh or kvarh
    };
    // 3 x 230 V x 5 A = 3450 W: 34.5 tenths of a kWh per hour on the secondary.
    const Case cases[] = {
        {1, 1, 0, SimReg::kEnergyImpActive, 34.5},     {10, 2, 0, SimReg::kEnergyImpActive, 690},
        {1, 1, 180, SimReg::kEnergyExpActive, 34.5},   {1, 1, 90, SimReg::kEnergyImpReactive, 34.5},
        {1, 1, -90, SimReg::kEnergyExpReactive, 34.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        // Each case starts from a fresh model so counters and ratios from the previous case don't
        // carry over.
        model = MeterModel();
        model.Update(now);
        // Writes the CT and PT ratios as consecutive registers; 0 means the write was accepted.
        ASSERT_EQ(model.WriteRegisters(SimReg::kCtRatio, {c.ct, c.pt}), 0);
        Source(230, 5, c.angle);
        const long before[4] = {Counter(29), Counter(31), Counter(33), Counter(35)};
        Advance(3600);
        for (int i = 0; i < 4; ++i) {
            // The four energy counters are 32 bits each, two registers apart; only the chosen one
            // may grow, and the tolerance of 1.01 allows one count of rounding.
            const int reg = SimReg::kEnergyImpActive + 2 * i;
            EXPECT_NEAR(Counter(reg) - before[i], reg == c.counter ? c.tenthsHour : 0, 1.01);
        }
        // The totals are the sums of import and export, for active and reactive alike.
        EXPECT_EQ(Counter(SimReg::kEnergyTotalActive), Counter(29) + Counter(31));
        EXPECT_EQ(Counter(SimReg::kEnergyTotalReactive), Counter(33) + Counter(35));
    }
}

TEST_F(MeterModelTest, GainCoefficientScalesItsReading)
{
    struct Case
    {
        int coefficient, value, reading, expected;
    };
    // A reading scales with value divided by the default 18500: 20350 / 18500 = 1.1, so 230 V read
    // as 23000 becomes 25300; 398.37 V reads 43821 after rounding 43820.7.
    const Case cases[] = {
        {0, 20350, SimReg::kVoltage, 25300},      // 230 V x 1.1
        {4, 16940, SimReg::kCurrent + 1, 5500},   // 5 A x 1.1
        {8, 19800, SimReg::kPower + 2, 12650},    // 1150 W x 1.1
        {10, 20350, SimReg::kLineVoltage, 43821}, // 398.37 V x 1.1
    };
    for (const Case& c : cases) {
        ASSERT_EQ(model.WriteRegisters(SimReg::kCoefficients + c.coefficient, {52, c.value}), 0);
        Advance(0);
        EXPECT_EQ(Reg(c.reading), c.expected) << "coefficient " << c.coefficient;
    }
}

TEST_F(MeterModelTest, GainCalibrationBringsTheReadingToTheSource)
{
    ASSERT_EQ(model.WriteRegisters(SimReg::kCoefficients, {52, 18000}), 0);
    Advance(0);
    const double reading = Reg(SimReg::kVoltage) / 100.0;
    // With the default of 18500, writing 18000 reads 230 x 18000 / 18500, about 223.78 V; dividing
    // 18000 by reading / 230 gives back about 18500, which restores 230.00 V within one count.
    EXPECT_NEAR(reading, 230.0 * 18000 / 18500, 0.01);
    const int calibrated = static_cast<int>(18000 / (reading / 230.0));
    ASSERT_EQ(model.WriteRegisters(SimReg::kCoefficients, {52, calibrated}), 0);
    Advance(0);
    EXPECT_NEAR(Reg(SimReg::kVoltage), 23000, 1);
}

TEST_F(MeterModelTest, PhaseFactorRotatesTheComplexPower)
{
    // X + jY = j: all of phase A's active power turns reactive.
    ASSERT_EQ(model.WriteRegisters(SimReg::kPhaseFactors, {52, 0, 25000}), 0);
    Advance(0);
    // Phase A's 1150 W, read as 11500, moves wholly into reactive power.
    EXPECT_EQ(Signed(SimReg::kPower), 0);
    EXPECT_EQ(Signed(SimReg::kReactive), 11500);
    EXPECT_EQ(Signed(SimReg::kPower + 1), 11500); // phase B untouched
}

TEST_F(MeterModelTest, ReversedPairingGivesNegativePower)
{
    ASSERT_EQ(model.WriteRegisters(SimReg::kPairing, {0x8001}), 0);
    Advance(0);
    // Power and power factor change sign while the current's magnitude stays 5000.
    EXPECT_EQ(Signed(SimReg::kPower), -11500);
    EXPECT_EQ(Signed(SimReg::kPf), -1000);
    EXPECT_EQ(Reg(SimReg::kCurrent), 5000);
}

TEST_F(MeterModelTest, DeadZoneZeroesSmallCurrents)
{
    // 0.009 A falls inside the default dead zone, so current, power and current harmonics all read
    // 0.
    Source(230, 0.009, 0);
    EXPECT_EQ(Reg(SimReg::kCurrent), 0);
    EXPECT_EQ(Signed(SimReg::kPower), 0);
    EXPECT_EQ(Reg(SimReg::kHarmonics + 90), 0); // current A shows no harmonics either
    const int zones[] = {52, 50, 50, 50, 100, 100, 100, 5, 5, 5, 30};
    // After the new zones are written the same 0.009 A reads 9.
    ASSERT_EQ(model.WriteRegisters(SimReg::kDeadZones, {zones, zones + 11}), 0);
    Advance(0);
    EXPECT_EQ(Reg(SimReg::kCurrent), 9);
}

TEST_F(MeterModelTest, AlarmBitsFollowTheirLimits)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, std::vector<int>>> writes;
        double volts, amps, hz;
        bool lastInput;
        int bits;
    };
    const std::vector<Case> cases = {
        {"voltage upper", {{220, {24000}}}, 250, 5, 50, false, 0x001},
        {"voltage lower", {{222, {22000}}}, 210, 5, 50, false, 0x002},
        {"current upper", {{224, {60, 0}}}, 230, 7, 50, false, 0x004},
        {"current upper, primary", {{224, {600, 0}}, {40, {200}}}, 230, 5, 50, false, 0x004},
        {"current lower", {{227, {40, 0}}}, 230, 3, 50, false, 0x008},
        {"frequency upper", {{230, {5100}}}, 230, 5, 52, false, 0x010},
        {"frequency lower", {{232, {4900}}}, 230, 5, 48, false, 0x020},
        {"power upper", {{234, {30, 0}}}, 230, 5, 50, false, 0x040},
        {"phase loss and lower limit", {{237, {0}}}, 20, 5, 50, false, 0x082},
        {"DI1 off", {{238, {1}}}, 230, 5, 50, false, 0x100},
        {"DI1 on", {{238, {1}}}, 230, 5, 50, true, 0x000},
        {"limits of 0 are off", {{220, {0}}, {222, {0}}}, 500, 5, 50, false, 0x000},
    };
    for (const Case& c : cases) {
        model = MeterModel();
        model.Update(now);
        // Limit registers are written by number, and the case's label names which limit each one
        // is.
        for (const auto& [reg, values] : c.writes)
            ASSERT_EQ(model.WriteRegisters(reg, values), 0) << c.what;
        // The last input's state sets whether the DI1 alarm fires; off raises bit 0x100, on clears
        // it.
        model.SetInput(1, c.lastInput);
        Source(c.volts, c.amps, 0, c.hz);
        EXPECT_EQ(Reg(SimReg::kAlarmBits), c.bits) << c.what;
    }
}

TEST_F(MeterModelTest, AlarmWaitsForItsDelay)
{
    ASSERT_EQ(model.WriteRegisters(220, {24000, 5}), 0);
    Source(250, 5, 0);
    // Four seconds past the limit is inside the delay, six seconds past it raises bit 1; returning
    // under the limit clears it at once.
    Advance(4);
    EXPECT_EQ(Reg(SimReg::kAlarmBits), 0);
    Advance(2);
    EXPECT_EQ(Reg(SimReg::kAlarmBits), 1);
    Source(230, 5, 0);
    EXPECT_EQ(Reg(SimReg::kAlarmBits), 0);
}

TEST_F(MeterModelTest, RelaysFollowAlarmsOrCommandsAndReleaseAfterTheirTime)
{
    // Relay 1 on alarms with a 3 s return time; relay 2 remote with a 2 s pulse.
    ASSERT_EQ(model.WriteRegisters(SimReg::kRelayMode1, {1, 3, 0, 2}), 0);
    // A relay in alarm mode refuses a remote command with a nonzero code.
    EXPECT_EQ(model.WriteCoil(0, true), 3);
    Source(300, 5, 0); // over the 264 V default limit
    EXPECT_TRUE(model.Coil(0));
    Source(230, 5, 0);
    // The alarm clears here; 2 s later the relay still holds, and 4 s after the clear it has
    // passed its 3 s return time and released.
    Advance(2);
    EXPECT_TRUE(model.Coil(0));
    Advance(2);
    EXPECT_FALSE(model.Coil(0));

    ASSERT_EQ(model.WriteCoil(1, true), 0);
    EXPECT_EQ(Reg(SimReg::kRelayState), 2);
    // The remote relay still holds after 1 s and has released by 2.5 s, after its 2 s pulse.
    Advance(1);
    EXPECT_TRUE(model.Coil(1));
    Advance(1.5);
    EXPECT_FALSE(model.Coil(1));
}

TEST_F(MeterModelTest, ThdAgreesWithTheHarmonicRatios)
{
    ASSERT_TRUE(model.SetHarmonic(4, 5, 20.0)); // current B, 5th order
    Advance(0);
    // Each channel has 30 harmonic registers; order 5 sits at index 3 of channel 4, and 20.0 %
    // reads 200.
    EXPECT_EQ(Reg(SimReg::kHarmonics + 4 * 30 + 3), 200);
    for (int ch = 0; ch < 6; ++ch) {
        double squares = 0;
        for (int i = 0; i < 30; ++i)
            squares += std::pow(Reg(SimReg::kHarmonics + 30 * ch + i), 2);
        // THD must equal the rounded square root of the sum of squares of the channel's harmonic
        // registers; every channel must have some.
        EXPECT_EQ(Reg(SimReg::kThd + ch), std::lround(std::sqrt(squares))) << "channel " << ch;
        EXPECT_GT(Reg(SimReg::kThd + ch), 0);
    }
}

TEST_F(MeterModelTest, DemandClearRestartsAndMaximumHolds)
{
    // Demand has already settled on the present load: 5 A reads 5000 and the 32-bit power demand
    // 34500.
    EXPECT_EQ(Reg(SimReg::kDemand), 5000); // settled on the present load
    EXPECT_EQ(Counter(SimReg::kDemand + 6), 34500);
    ASSERT_EQ(model.WriteRegisters(SimReg::kDemandClear, {888}), 0);
    // The clear zeroes the maximum at once; demand then climbs back to at least 90 % of the load
    // within one period.
    EXPECT_EQ(model.Bank().Get(SimReg::kDemand + 8), 0);
    Advance(MeterModel::kDemandPeriodSeconds);
    EXPECT_GE(Reg(SimReg::kDemand), 4500); // 90 % within one period
    EXPECT_LE(Reg(SimReg::kDemand), 5000);
    const int peak = Reg(SimReg::kDemand + 8);
    EXPECT_EQ(peak, Reg(SimReg::kDemand));
    Source(230, 2, 0);
    Advance(600);
    // After the load drops to 2 A, demand falls under the peak while the maximum holds it.
    EXPECT_LT(Reg(SimReg::kDemand), peak);
    EXPECT_EQ(Reg(SimReg::kDemand + 8), peak);
}

TEST_F(MeterModelTest, PresetsReplaceTheCounters)
{
    ASSERT_EQ(model.WriteRegisters(SimReg::kPresets, {0xE0FF, 0x05F5, 1000, 0, 2000, 0, 3000, 0}),
              0);
    // The first two words make the import counter low word first: 0x05F5 << 16 | 0xE0FF =
    // 99999999; the totals follow from the preset values.
    EXPECT_EQ(Counter(SimReg::kEnergyImpActive), 99999999);
    EXPECT_EQ(Counter(SimReg::kEnergyExpReactive), 3000);
    EXPECT_EQ(Counter(SimReg::kEnergyTotalActive), 99999999 + 1000);
    EXPECT_EQ(Counter(SimReg::kEnergyTotalReactive), 5000);
}

TEST_F(MeterModelTest, RestoreCommandsResetTheirScope)
{
    ASSERT_EQ(model.WriteRegisters(SimReg::kCtSetting, {50}), 0);
    ASSERT_EQ(model.WriteRegisters(SimReg::kCoefficients, {52, 20000}), 0);
    const long serial = Counter(SimReg::kSerial);

    ASSERT_EQ(model.WriteRegisters(SimReg::kRestoreUser, {52, 888}), 0);
    // A user restore resets the CT ratio to 1 but keeps the coefficient and the energy counted so
    // far.
    EXPECT_EQ(Reg(SimReg::kCtRatio), 1);
    EXPECT_EQ(Reg(SimReg::kCoefficients), 20000);
    EXPECT_GT(Counter(SimReg::kEnergyImpActive), 0);

    ASSERT_EQ(model.WriteRegisters(SimReg::kRestoreFactory, {52, 888}), 0);
    // A factory restore also resets the coefficient to 18500 and zeroes energy, but keeps the
    // serial number.
    EXPECT_EQ(Reg(SimReg::kCoefficients), 18500);
    EXPECT_EQ(Counter(SimReg::kEnergyImpActive), 0);
    EXPECT_EQ(Counter(SimReg::kSerial), serial);
}

TEST_F(MeterModelTest, LiveOffKeepsRegistersAsSet)
{
    model.SetLive(false);
    model.Bank().Set(SimReg::kVoltage, 12345);
    model.Bank().Set(SimReg::kAlarmBits, 0x1FF);
    const long energy = Counter(SimReg::kEnergyImpActive);
    Advance(3600);
    EXPECT_EQ(Reg(SimReg::kVoltage), 12345);
    EXPECT_EQ(Reg(SimReg::kAlarmBits), 0x1FF);
    EXPECT_EQ(Counter(SimReg::kEnergyImpActive), energy);

    model.Bank().Set32(SimReg::kEnergyImpActive, 500);
    model.SetLive(true);
    Advance(3600); // counts on from the value the test set
    // At the default load of 3450 W, one hour adds 34.5 tenths of a kWh to the 500 the test set,
    // about 534.
    EXPECT_NEAR(Counter(SimReg::kEnergyImpActive), 534, 1);
}

} // namespace
