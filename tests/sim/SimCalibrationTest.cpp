// A meter that needs calibrating: hidden analogue errors per phase, corrected by the gain
// and phase coefficients the workbench computes; and the commands of krv68-sim's standard input.

#include "MeterModel.h"
#include "MeterSimulator.h"
#include "SimCommand.h"
#include "factory/CalibrationCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace Calib;

class SimCalibrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < 3; ++k)
            model.SetMeterError(k, {3.0 - k, -2.0 + k, 0.5 * k, 1.5 - k});
    }
    std::vector<int> Block()
    {
        model.Update(MeterModel::Clock::now());
        std::vector<int> regs;
        EXPECT_EQ(model.ReadRegisters(0, 25, &regs), 0);
        return regs;
    }
    RowValues Reading(double angle)
    {
        model.SetSource({220.0, 1.0, angle}, 50.0);
        return MeterValues(Block());
    }
    std::array<float, 15> Averages(const RowValues& r)
    {
        std::array<float, 15> a{};
        std::copy(r.begin(), r.begin() + 15, a.begin());
        return a;
    }
    void Write(const WriteBlock& block)
    {
        ASSERT_EQ(model.WriteRegisters(block.start, block.regs), 0);
    }
    void CalibrateGain()
    {
        const RowValues expected = ExpectedValues(source, TestPoint{3, 1, kAngleUnity});
        std::vector<int> coefs;
        ASSERT_EQ(model.ReadRegisters(1000, 21, &coefs), 0);
        const GainResult g = NewGains(coefs, Averages(Reading(0)), expected);
        ASSERT_EQ(g.verdict, CalibVerdict::Ok);
        Write(GainWrite(g.gains));
    }
    void CalibratePhase()
    {
        const RowValues expected = ExpectedValues(source, TestPoint{3, 1, kAngle05L});
        const PhaseResult p = NewPhaseFactors(Averages(Reading(60)), expected);
        ASSERT_EQ(p.verdict, CalibVerdict::Ok);
        Write(PhaseWrite(p.factors));
    }

    MeterModel model;
    SourceSettings source;
};

// Each row's reading against the source within the meter's resolution (plus the truncation
// of a coefficient, a few parts in 100000).
void ExpectAtSource(const RowValues& r, double angleDeg)
{
    const double rad = angleDeg * 3.14159265358979 / 180.0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "phase " << k << " at " << angleDeg << " deg");
        EXPECT_NEAR(r[k], 220.0, 0.02);
        EXPECT_NEAR(r[3 + k], 381.05, 0.03);
        EXPECT_NEAR(r[6 + k], 1.0, 0.0011);
        EXPECT_NEAR(r[9 + k], 220.0 * std::cos(rad), 0.11);
        EXPECT_NEAR(r[12 + k], 220.0 * std::sin(rad), 0.11);
    }
}

TEST_F(SimCalibrationTest, ErrorsShowUntilGainThenPhaseCalibrationTakesThemOut)
{
    const RowValues raw = Reading(0);
    EXPECT_NEAR(raw[0], 226.6, 0.01);   // +3 %
    EXPECT_NEAR(raw[6], 0.98, 0.0005);  // -2 %
    EXPECT_GT(std::fabs(raw[12]), 5.0); // 1.5° of lag shows as reactive power at PF 1

    CalibrateGain();
    // Gain alone leaves the angle: at 60° the active power is still off.
    const RowValues gainOnly = Reading(60);
    EXPECT_GT(std::fabs(gainOnly[9] - 110.0), 2.0);

    CalibratePhase();
    ExpectAtSource(Reading(60), 60);
    ExpectAtSource(Reading(0), 0);
    ExpectAtSource(Reading(-60), -60);
}

// A gain calibration against a source that is not where the workbench expects it (phase A
// set to 225.49 V in the workbench, 220 V at the source) programs the wrong gain, and the
// meter then reads 220 V as 225.49 V.
TEST_F(SimCalibrationTest, GainAgainstAWrongSourceStaysWrong)
{
    source.Confirm({230.0f / 1.02f, 220, 220}, {5, 5, 5});
    CalibrateGain();
    CalibratePhase();
    const RowValues r = Reading(60);
    EXPECT_NEAR(r[0], 230.0 / 1.02, 0.05);
    EXPECT_NEAR(r[1], 220.0, 0.02);
}

TEST(SimCommandTest, StandardInputLines)
{
    MeterSimulator sim;
    struct Case
    {
        const char* line;
        bool ok;
    };
    const Case cases[] = {
        {"source 220,1,60,50", true},
        {"source 220,1,60", false},
        {"source -1,1,0,50", false},
        {"source 220,1,0,0", false},
        {"source 220,1,0,50x", false},
        // Only finite decimal numbers: nan and inf would reach the energy model.
        {"source nan,1,0,50", false},
        {"source 220,inf,0,50", false},
        {"source 220,1,0,1e999", false},
        {"source 220,1,0x10,50", false},
        {"phase B 230,5,-nan", false},
        {"error 3,-2,INF", false},
        {"phase B 230,5,180", true},
        {"phase c 230,2,60", true},
        {"phase D 230,5,0", false},
        {"phase 230,5,0", false},
        {"phase B 230,5", false},
        {"phase B -230,5,0", false},
        {"fault no-reply:2", true},
        {"fault bogus", false},
        {"fault late:-2", false},
        {"fault clear", true},
        {"input 1 on", true},
        {"input 2 on", false},
        {"input 0 maybe", false},
        {"error 3,-2,1.5", true},
        {"error 3,-2", false},
        {"", true},
        {"# a note", true},
        {"volts 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SimCommandResult r = ApplySimCommand(sim, c.line);
        EXPECT_EQ(r.ok, c.ok) << r.message;
        if (!c.ok) {
            EXPECT_FALSE(r.message.empty());
        }
    }
    EXPECT_TRUE(sim.Input(1));
    EXPECT_DOUBLE_EQ(sim.MeterError(2).phaseDeg, 1.5);
    EXPECT_DOUBLE_EQ(sim.MeterError(0).ampsPct, -2.0);
    // The source line took effect: 220 V on phase A; the phase lines after it on B and C: B's
    // current reversed (negative power), C at 2 A lagging 60° (PF 0.5).
    sim.SetMeterError(0, 0, 0);
    EXPECT_EQ(sim.Register(0), 22000);
    EXPECT_EQ(sim.Register(1), 23000);
    EXPECT_EQ(static_cast<std::int16_t>(sim.Register(16)), -11500);
    EXPECT_EQ(sim.Register(8), 2000);
    EXPECT_EQ(sim.Register(23), 500);
}

} // namespace

// A whole bus at one standard source, so that a script calibrates every meter on the line; or
// one meter's source alone.
TEST(SimCommandTest, SourceForEveryMeterOrOne)
{
    MeterSimulator sim(1);
    ASSERT_TRUE(sim.AddMeter(2));
    ASSERT_TRUE(sim.AddMeter(7));
    sim.SetSourceAt(2, 100, 3, 0, 50);
    EXPECT_TRUE(ApplySimCommand(sim, "source 220,1,0,50").ok);
    for (int address : {1, 2, 7}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(sim.RegistersAt(address, 0, 1), std::vector<int>{22000});
        EXPECT_EQ(sim.RegistersAt(address, 6, 1), std::vector<int>{1000});
    }
    const SimCommandResult one = ApplySimCommand(sim, "source@7 110,2,0,50");
    EXPECT_TRUE(one.ok) << one.message;
    EXPECT_EQ(sim.RegistersAt(7, 0, 1), std::vector<int>{11000});
    EXPECT_EQ(sim.RegistersAt(1, 0, 1), std::vector<int>{22000});
    EXPECT_EQ(sim.RegistersAt(2, 0, 1), std::vector<int>{22000});
    for (const char* bad : {"source@3 110,2,0,50", "source@0 110,2,0,50", "source@ 110,2,0,50",
                            "source@7x 110,2,0,50", "source@7 110,2,0"}) {
        SCOPED_TRACE(bad);
        const SimCommandResult r = ApplySimCommand(sim, bad);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.empty());
    }
    EXPECT_EQ(sim.RegistersAt(7, 0, 1), std::vector<int>{11000});
}
