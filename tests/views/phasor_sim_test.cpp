// The wiring hints from the readings our simulated meter takes of each common miswiring: the
// real-time block it serves, decoded as the real-time view decodes it, then the phasors and
// their hints. A wrong hint, or "No wiring fault seen." for a fault, fails the row.
#include "MeterModel.h"
#include "SimRegisters.h"
#include "views/PhasorDiagram.h"
#include "views/PhasorHints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a phase source carries: 230 V, 5 A, the current lagging by `lag`, plus a crossing.
PhaseSource Source(double lag, double extraDeg = 0, double amps = 5, double volts = 230)
{
    PhaseSource s;
    s.volts = volts;
    s.amps = amps;
    s.angleDeg = lag + extraDeg;
    return s;
}

struct Row
{
    const char* name;
    double lag; // the load's own angle, current lagging
    std::function<void(MeterModel&, double lag)> wire;
    std::vector<std::string> lines;
};

// The CT of phase k mounted backwards: its current turns by 180°.
auto Reversed(std::initializer_list<int> list)
{
    // A copy: the list's own array ends with the expression that made it.
    return [phases = std::vector<int>(list)](MeterModel& m, double lag) {
        for (int k : phases)
            m.SetPhaseSource(k, Source(lag, 180));
    };
}

// Input k's CT sits on phase to[k]: its current is that phase's, 120° away per step.
auto CtsOn(std::array<int, 3> to)
{
    return [to](MeterModel& m, double lag) {
        for (int k = 0; k < 3; ++k)
            m.SetPhaseSource(k, Source(lag, 120.0 * (to[k] - k)));
    };
}

// The meter's own phase pairing words name the wrong current inputs (bits 0-1: input 1-3).
auto Paired(std::array<int, 3> words)
{
    return [words](MeterModel& m, double) {
        ASSERT_EQ(m.WriteRegisters(SimReg::kPairing, {words[0], words[1], words[2]}), 0);
    };
}

const std::vector<Row>& Rows()
{
    const std::string none = "No wiring fault seen.";
    static const std::vector<Row> rows = {
        {"sound wiring, PF 1", 0, [](MeterModel&, double) {}, {none}},
        {"sound wiring, 0.866 lagging", 30, [](MeterModel&, double) {}, {none}},
        {"sound wiring, 0.5 leading", -55, [](MeterModel&, double) {}, {none}},
        {"CT of B reversed", 20, Reversed({1}), {"Phase B: current reversed?"}},
        {"CTs of A and B reversed", 0, Reversed({0, 1}), {"Phases A and B: currents reversed?"}},
        {"CTs of B and C reversed, 0.866 leading",
         -30,
         Reversed({1, 2}),
         {"Phases B and C: currents reversed?"}},
        {"CTs of A and C reversed", 10, Reversed({0, 2}), {"Phases A and C: currents reversed?"}},
        {"all three CTs reversed",
         0,
         Reversed({0, 1, 2}),
         {"All three currents reversed? (or power flows back to the supply)"}},
        {"CTs of A and B swapped", 15, CtsOn({1, 0, 2}), {"Phases A and B: currents swapped?"}},
        {"CTs of B and C swapped", 0, CtsOn({0, 2, 1}), {"Phases B and C: currents swapped?"}},
        {"currents rotated, each under the next voltage",
         0,
         CtsOn({1, 2, 0}),
         {"Currents rotated: Ia, Ib, Ic carry phases B, C, A?"}},
        {"currents rotated the other way, 0.866 lagging",
         30,
         CtsOn({2, 0, 1}),
         {"Currents rotated: Ia, Ib, Ic carry phases C, A, B?"}},
        {"pairing words rotate the currents",
         0,
         Paired({2, 3, 1}),
         {"Currents rotated: Ia, Ib, Ic carry phases B, C, A?"}},
        {"pairing word reverses A", 0, Paired({1 | 0x8000, 2, 3}), {"Phase A: current reversed?"}},
        {"CT of B open",
         0,
         [](MeterModel& m, double lag) { m.SetPhaseSource(1, Source(lag, 0, 0)); },
         {"Phase B: no current (CT open?)"}},
        {"CT of C open and CT of A reversed",
         0,
         [](MeterModel& m, double lag) {
             m.SetPhaseSource(2, Source(lag, 0, 0));
             m.SetPhaseSource(0, Source(lag, 180));
         },
         {"Phase C: no current (CT open?)", "Phase A: current reversed?"}},
        {"no voltage on C",
         0,
         [](MeterModel& m, double lag) { m.SetPhaseSource(2, Source(lag, 0, 5, 0)); },
         {"Phase C: current but no voltage"}},
        {"dead phase B",
         0,
         [](MeterModel& m, double lag) { m.SetPhaseSource(1, Source(lag, 0, 0, 0)); },
         {"Phase B: no voltage"}},
        {"voltage leads of B and C exchanged (A-C-B)",
         20,
         [](MeterModel& m, double lag) {
             PhaseSource b = Source(lag), c = Source(lag);
             b.voltsShiftDeg = 240;
             c.voltsShiftDeg = -240;
             m.SetPhaseSource(1, b);
             m.SetPhaseSource(2, c);
         },
         {"Voltage sequence A-C-B: voltage leads of B and C exchanged?"}},
        {"voltage leads of A and B exchanged",
         0,
         [](MeterModel& m, double lag) {
             PhaseSource a = Source(lag), b = Source(lag);
             a.voltsShiftDeg = -120;
             b.voltsShiftDeg = 120;
             m.SetPhaseSource(0, a);
             m.SetPhaseSource(1, b);
         },
         {"Voltage sequence A-C-B: voltage leads of A and B exchanged?"}},
        {"one phase with a poor power factor",
         0,
         [](MeterModel& m, double lag) { m.SetPhaseSource(2, Source(lag, 70)); },
         {"Phase C: power factor 0.34, the others above 0.9"}},
    };
    return rows;
}

TEST(PhasorHintsFromSimulator, EveryCommonMiswiringGetsItsOwnHint)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        MeterModel meter;
        const auto now = MeterModel::Clock::time_point{} + 1h;
        meter.Update(now);
        meter.SetSource(Source(row.lag), 50.0);
        row.wire(meter, row.lag);
        meter.Update(now);
        std::vector<int> regs;
        ASSERT_EQ(meter.ReadRegisters(0, 51, &regs), 0);
        const PhasorSet set =
            ComputePhasors(PhasorInputFromRegisters(regs, Wiring::ThreePhase4Wire));
        EXPECT_EQ(WiringHintLines(set), row.lines);
    }
}

} // namespace
