// The phasor diagram and its wiring hints, from readings built the way the meter measures a
// physically wired system: each voltage input sees a source phasor, each current input the
// current of the conductor its CT sits on.
#include "views/PhasorDiagram.h"
#include "views/PhasorHints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// What meter input k is connected to: a voltage and a current phasor (degrees).
struct Input
{
    double volts, voltDeg, amps, ampDeg;
};

// The reading the meter takes of that wiring: magnitudes, line voltages from the voltage
// phasors, and P + jQ = V × conj(I) per phase.
PhasorInput Measure(const std::array<Input, 3>& wires, Wiring wiring = Wiring::ThreePhase4Wire)
{
    PhasorInput in;
    in.wiring = wiring;
    for (int k = 0; k < 3; ++k) {
        const Input& w = wires[k];
        const Input& n = wires[(k + 1) % 3];
        in.phaseVolts[k] = w.volts;
        in.amps[k] = w.amps;
        const double dx =
            w.volts * std::cos(w.voltDeg * kRad) - n.volts * std::cos(n.voltDeg * kRad);
        const double dy =
            w.volts * std::sin(w.voltDeg * kRad) - n.volts * std::sin(n.voltDeg * kRad);
        in.lineVolts[k] = std::hypot(dx, dy);
        const double s = w.volts * w.amps;
        in.watts[k] = s * std::cos((w.voltDeg - w.ampDeg) * kRad);
        in.vars[k] = s * std::sin((w.voltDeg - w.ampDeg) * kRad);
    }
    return in;
}

// A balanced 230 V / 5 A system whose currents lag their voltages by `lag` degrees.
std::array<Input, 3> Balanced(double lag)
{
    std::array<Input, 3> w{};
    const double nominal[] = {0, -120, 120};
    for (int k = 0; k < 3; ++k)
        w[k] = {230, nominal[k], 5, nominal[k] - lag};
    return w;
}

std::array<Input, 3> CtReversed(int phase)
{
    auto w = Balanced(0);
    w[phase].ampDeg += 180;
    return w;
}

std::array<Input, 3> CtsSwapped(int a, int b, double lag)
{
    auto w = Balanced(lag);
    std::swap(w[a].ampDeg, w[b].ampDeg);
    return w;
}

std::array<Input, 3> PtReversed(int phase)
{
    auto w = Balanced(0);
    w[phase].voltDeg += 180;
    return w;
}

std::array<Input, 3> NoVoltage(int phase, double amps)
{
    auto w = Balanced(0);
    w[phase].volts = 0;
    w[phase].amps = amps;
    return w;
}

std::array<Input, 3> LowPf(int phase, double lag)
{
    auto w = Balanced(0);
    w[phase].ampDeg = w[phase].voltDeg - lag;
    return w;
}

using Angles = std::array<std::optional<double>, 3>; // nullopt: no arrow
constexpr std::nullopt_t kNone = std::nullopt;

struct Row
{
    const char* name;
    PhasorInput input;
    Angles volts;
    Angles amps;
    std::vector<std::string> hints;
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"balanced PF 1", Measure(Balanced(0)), {0, -120, 120}, {0, -120, 120}, {}},
        {"balanced 0.866 lagging", Measure(Balanced(30)), {0, -120, 120}, {-30, -150, 90}, {}},
        {"balanced 0.866 leading", Measure(Balanced(-30)), {0, -120, 120}, {30, -90, 150}, {}},
        {"CT of B reversed",
         Measure(CtReversed(1)),
         {0, -120, 120},
         {0, 60, 120},
         {"Phase B: current reversed?"}},
        {"CT of C reversed, 0.866 lagging",
         [] {
             auto w = Balanced(30);
             w[2].ampDeg += 180;
             return Measure(w);
         }(),
         {0, -120, 120},
         {-30, -150, -90},
         {"Phase C: current reversed?"}},
        {"CTs of A and B swapped",
         Measure(CtsSwapped(0, 1, 0)),
         {0, -120, 120},
         {-120, 0, 120},
         {"Phases A and B: currents swapped?"}},
        {"CTs of B and C swapped, 0.866 lagging",
         Measure(CtsSwapped(1, 2, 30)),
         {0, -120, 120},
         {-30, 90, -150},
         {"Phases B and C: currents swapped?"}},
        {"CTs of C and A swapped",
         Measure(CtsSwapped(2, 0, 0)),
         {0, -120, 120},
         {120, -120, 0},
         {"Phases A and C: currents swapped?"}},
        {"PT of B reversed",
         Measure(PtReversed(1)),
         {0, -60, 120},
         {0, 120, 120},
         {"Phase B: voltage reversed? (60° from the others, expected 120°)"}},
        {"dead phase C",
         Measure(NoVoltage(2, 0)),
         {0, -120, kNone},
         {0, -120, kNone},
         {"Phase C: no voltage"}},
        {"current on C without voltage",
         Measure(NoVoltage(2, 5)),
         {0, -120, kNone},
         {0, -120, kNone},
         {"Phase C: current but no voltage"}},
        {"PF 0.34 on C only",
         Measure(LowPf(2, 70)),
         {0, -120, 120},
         {0, -120, 50},
         {"Phase C: power factor 0.34, the others above 0.9"}},
        {"3P3W balanced PF 1",
         Measure(Balanced(0), Wiring::ThreePhase3Wire),
         {0, -120, 120},
         {-30, -150, 90},
         {}},
        {"3P3W line voltage Vbc missing",
         [] {
             PhasorInput in = Measure(Balanced(0), Wiring::ThreePhase3Wire);
             in.lineVolts[1] = 0;
             return in;
         }(),
         {0, kNone, 180},
         {-30, kNone, 150},
         {"Vbc: no voltage", "Vca and Vab 180° apart (expected 120°)"}},
        {"zero everywhere", PhasorInput{}, {kNone, kNone, kNone}, {kNone, kNone, kNone}, {}},
        {"3P3W zero everywhere",
         PhasorInput{{}, {}, {}, {}, {}, Wiring::ThreePhase3Wire},
         {kNone, kNone, kNone},
         {kNone, kNone, kNone},
         {}},
    };
    return rows;
}

void ExpectAngles(const char* what, const std::array<Phasor, 3>& arrows, const Angles& expected)
{
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(k));
        ASSERT_EQ(arrows[k].shown, expected[k].has_value());
        if (!expected[k])
            continue;
        EXPECT_TRUE(std::isfinite(arrows[k].magnitude));
        EXPECT_LE(std::abs(WrapDegrees(arrows[k].angleDeg - *expected[k])), 0.5)
            << arrows[k].angleDeg << " expected " << *expected[k];
        EXPECT_GT(arrows[k].angleDeg, -180.0);
        EXPECT_LE(arrows[k].angleDeg, 180.0);
    }
}

TEST(PhasorDiagram, AnglesAndHintsOfWiringCases)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const PhasorSet set = ComputePhasors(row.input);
        ExpectAngles("voltage", set.voltages, row.volts);
        ExpectAngles("current", set.currents, row.amps);
        EXPECT_EQ(set.hints, row.hints);
        const bool threeWire = row.input.wiring == Wiring::ThreePhase3Wire;
        EXPECT_EQ(set.lineVoltages, threeWire);
        EXPECT_EQ(set.note.empty(), !threeWire);
    }
}

TEST(PhasorDiagram, SeparationFollowsLawOfCosines)
{
    PhasorInput in = Measure(Balanced(0));
    const PhasorSet balanced = ComputePhasors(in);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(balanced.separationKnown[k]);
        EXPECT_NEAR(balanced.separation[k], 120.0, 1e-9);
    }
    // An isosceles triangle with Vab equal to the phase voltages: A and B are 60° apart, and
    // the hint names the pair, since the other two separations are sound.
    in.lineVolts[0] = 230;
    const PhasorSet narrow = ComputePhasors(in);
    EXPECT_NEAR(narrow.separation[0], 60.0, 1e-9);
    EXPECT_EQ(narrow.hints, std::vector<std::string>{"Va and Vb 60° apart (expected 120°)"});
}

// Unbalanced magnitudes, a tiny current, garbage the meter might send: never a non-finite
// angle, never an arrow for a zero reading.
TEST(PhasorDiagram, OddReadingsGiveFiniteArrowsOnly)
{
    PhasorInput in;
    in.phaseVolts = {230, 1e-6, 400};
    in.lineVolts = {1e9, 0, 0};
    in.amps = {0, 5, 1e-9};
    in.watts = {0, -0.0, 1e-12};
    in.vars = {0, 0, 0};
    const PhasorSet set = ComputePhasors(in);
    for (const auto* arrows : {&set.voltages, &set.currents})
        for (const Phasor& p : *arrows)
            if (p.shown) {
                EXPECT_TRUE(std::isfinite(p.angleDeg));
                EXPECT_GT(p.magnitude, 0);
            }
    EXPECT_FALSE(set.currents[0].shown);
    EXPECT_FALSE(set.currents[1].shown) << "no voltage B, no direction";
}

// The reading as the real-time view decodes it: CT and PT ratios applied, signed powers.
TEST(PhasorDiagram, InputFromTheRealTimeBlock)
{
    std::vector<int> r(51, 0);
    r[40] = 20; // CT
    r[41] = 10; // PT
    r[0] = 23000;
    r[3] = 39837;
    r[6] = 5000;
    r[15] = 0xFF9C; // Pa -10.0 W before the ratios
    r[20] = 1234;   // Qc
    const PhasorInput in = PhasorInputFromRegisters(r, Wiring::ThreePhase3Wire);
    EXPECT_DOUBLE_EQ(in.phaseVolts[0], 2300.0);
    EXPECT_DOUBLE_EQ(in.lineVolts[0], 3983.7);
    EXPECT_DOUBLE_EQ(in.amps[0], 100.0);
    EXPECT_DOUBLE_EQ(in.watts[0], -2000.0);
    EXPECT_DOUBLE_EQ(in.vars[2], 24680.0);
    EXPECT_EQ(in.wiring, Wiring::ThreePhase3Wire);

    r.resize(50);
    const PhasorInput shortBlock = PhasorInputFromRegisters(r, Wiring::ThreePhase4Wire);
    EXPECT_EQ(shortBlock.phaseVolts[0], 0.0);
    EXPECT_FALSE(ComputePhasors(shortBlock).voltages[0].shown);
}

} // namespace
