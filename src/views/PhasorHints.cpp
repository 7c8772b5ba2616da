/*
 * HintRules computes each phase's apparent power, load angle and loaded flag once, then Run
 * applies the rules in a fixed order. Every rule reports through Add, which also marks the phases
 * it names so that later rules skip them. CrossedLeads fits each WiringPattern by removing its
 * shifts from the load angles and averaging what remains; a fit, the sound wiring included, stops
 * the power-factor rule from running. WiringHintLines adds the set's note and a fallback line for
 * display.
 */
#include "PhasorHints.h"

#include "settings/TextNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr char kPhaseLetter[] = {'A', 'B', 'C'};
// Multiplying by this turns degrees into radians; dividing by it turns radians into degrees.
constexpr double kRad = std::numbers::pi / 180.0;
// Two patterns whose load angles differ by less than this are told apart by their order.
constexpr double kSameLoadDeg = 1.0;

// Input k seeing current j instead of its own moves its load angle by nominal k - nominal j;
// a voltage lead on phase j instead moves it by nominal j - nominal k.
constexpr WiringPattern kPatterns[] = {
    {{0, 0, 0}, nullptr},
    {{180, 0, 0}, "Phase A: current reversed?"},
    {{0, 180, 0}, "Phase B: current reversed?"},
    {{0, 0, 180}, "Phase C: current reversed?"},
    {{180, 180, 0}, "Phases A and B: currents reversed?"},
    {{0, 180, 180}, "Phases B and C: currents reversed?"},
    {{180, 0, 180}, "Phases A and C: currents reversed?"},
    {{180, 180, 180}, "All three currents reversed? (or power flows back to the supply)"},
    {{120, -120, 0}, "Phases A and B: currents swapped?"},
    {{0, 120, -120}, "Phases B and C: currents swapped?"},
    {{-120, 0, 120}, "Phases A and C: currents swapped?"},
    {{120, 120, 120}, "Currents rotated: Ia, Ib, Ic carry phases B, C, A?"},
    {{-120, -120, -120}, "Currents rotated: Ia, Ib, Ic carry phases C, A, B?"},
    {{-120, 120, 0}, "Voltage sequence A-C-B: voltage leads of A and B exchanged?"},
    {{0, -120, 120}, "Voltage sequence A-C-B: voltage leads of B and C exchanged?"},
    {{120, 0, -120}, "Voltage sequence A-C-B: voltage leads of A and C exchanged?"},
};

std::string Phase(int k)
{
    return std::string("Phase ") + kPhaseLetter[k];
}

std::string Format(const char* format, double value)
{
    char text[96];
    // snprintf cuts a longer result to 95 characters.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// What the rules share: which phases carry load, their load angles, and which phases an
// earlier hint has named already.
class HintRules
{
public:
    HintRules(const PhasorInput& in, const PhasorSet& set) : m_in(in), m_set(set)
    {
        double largest = 0;
        for (int k = 0; k < 3; ++k) {
            m_apparent[k] = std::hypot(in.watts[k], in.vars[k]);
            largest = std::max(largest, m_apparent[k]);
        }
        for (int k = 0; k < 3; ++k) {
            // With every power zero, no phase is loaded. Example: with the largest at 1000 VA, a
            // phase must exceed 50 VA.
            m_loaded[k] = largest > 0 && m_apparent[k] > largest * kLoadShare;
            // atan2(Q, P) in degrees. Example: P = -500, Q = 0 gives 180°, which is how a reversed
            // current appears.
            m_loadAngle[k] = std::atan2(in.vars[k], in.watts[k]) / kRad;
        }
    }

    std::vector<std::string> Run()
    {
        // The order matters because a phase named by an earlier rule is left out of the later
        // ones.
        MissingVoltages();
        VoltageSeparations();
        OpenCurrents();
        if (!CrossedLeads())
            LowPowerFactor();
        // Moves the list out, leaving the object's list empty; WiringHints calls Run once per
        // object.
        return std::move(m_hints);
    }

private:
    // An empty list adds the text without naming any phase.
    void Add(std::string hint, std::initializer_list<int> phases)
    {
        m_hints.push_back(std::move(hint));
        for (int k : phases)
            m_named[k] = true;
    }

    void MissingVoltages()
    {
        const std::array<double, 3>& v = m_set.lineVoltages ? m_in.lineVolts : m_in.phaseVolts;
        const double largestV = std::max({v[0], v[1], v[2]});
        const double largestI = std::max({m_in.amps[0], m_in.amps[1], m_in.amps[2]});
        for (int k = 0; k < 3; ++k) {
            // The !(largestV > 0) test skips all-zero voltages. Example: with the largest at 230
            // V, a voltage below 23 V is reported.
            if (!(largestV > 0) || v[k] >= largestV * kNoVoltageShare)
                continue;
            // In 3P3W a line voltage spans two phases, so the hint names the voltage and marks no
            // phase.
            if (m_set.lineVoltages) {
                Add(std::string(VoltagePhasorName(true, k)) + ": no voltage", {});
                continue;
            }
            const bool flowing = largestI > 0 && m_in.amps[k] > largestI * kFlowingShare;
            Add(Phase(k) + (flowing ? ": current but no voltage" : ": no voltage"), {k});
        }
    }

    bool SeparationOff(int k) const
    {
        return m_set.separationKnown[k] &&
               std::abs(m_set.separation[k] - 120.0) > kSeparationToleranceDeg;
    }

    void VoltageSeparations()
    {
        std::array<bool, 3> reported{};
        if (!m_set.lineVoltages) {
            // Separation k runs from voltage k to k + 1: voltage k touches k - 1 and k.
            for (int k = 0; k < 3; ++k) {
                const int before = (k + 2) % 3;
                // A phase is reported when both separations touching it are off and the third is
                // not. Example: Vb at +60° instead of -120° gives A–B 60°, B–C 60° and C–A 120°,
                // so Phase B is reported at 60°.
                if (!SeparationOff(before) || !SeparationOff(k) || SeparationOff((k + 1) % 3))
                    continue;
                const double mean = (m_set.separation[before] + m_set.separation[k]) / 2;
                Add(Phase(k) +
                        Format(": voltage reversed? (%.0f° from the others, expected 120°)", mean),
                    {k});
                // Marks both separations so the pairwise loop below does not report them again.
                reported[before] = reported[k] = true;
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (!SeparationOff(k) || reported[k])
                continue;
            Add(std::string(VoltagePhasorName(m_set.lineVoltages, k)) + " and " +
                    VoltagePhasorName(m_set.lineVoltages, (k + 1) % 3) +
                    Format(" %.0f° apart (expected 120°)", m_set.separation[k]),
                {});
        }
    }

    // A phase whose voltage is there but whose current is not, while both others flow.
    void OpenCurrents()
    {
        // Skipped in 3P3W, where no phase voltage shows that a phase is present.
        if (m_set.lineVoltages)
            return;
        const double largestI = std::max({m_in.amps[0], m_in.amps[1], m_in.amps[2]});
        const auto flowing = [&](int k) { return m_in.amps[k] > largestI * kFlowingShare; };
        for (int k = 0; k < 3; ++k) {
            // All-zero currents, or a phase already named, give nothing.
            if (m_named[k] || !(largestI > 0) || flowing(k) || !flowing((k + 1) % 3) ||
                !flowing((k + 2) % 3))
                continue;
            Add(Phase(k) + ": no current (CT open?)", {k});
        }
    }

    // The common load angle a pattern leaves, and how far the worst phase sits from it.
    struct Fit
    {
        double loadDeg = 0;
        double worstDeg = 0;
    };

    Fit FitPattern(const WiringPattern& pattern) const
    {
        // Summing unit vectors averages the angles around the circle, so 179° and -179° average to
        // 180° and not 0°.
        double x = 0, y = 0;
        for (int k = 0; k < 3; ++k) {
            if (!Usable(k))
                continue;
            // Example: a reversed CT on A turns a 30° load into -150°; removing the 180° shift
            // leaves -330°, the same direction as 30°.
            const double rad = (m_loadAngle[k] - pattern.shiftDeg[k]) * kRad;
            x += std::cos(rad);
            y += std::sin(rad);
        }
        Fit fit;
        fit.loadDeg = std::atan2(y, x) / kRad;
        // worstDeg is the largest wrapped distance of any usable phase from the common angle.
        for (int k = 0; k < 3; ++k)
            if (Usable(k))
                fit.worstDeg = std::max(
                    fit.worstDeg,
                    std::abs(WrapDegrees(m_loadAngle[k] - pattern.shiftDeg[k] - fit.loadDeg)));
        return fit;
    }

    bool Usable(int k) const { return m_loaded[k] && !m_named[k]; }

    // Which crossing of the leads explains the load angles best; true when one does (the
    // sound wiring included), so the power-factor rule has nothing left to explain.
    bool CrossedLeads()
    {
        // With fewer than two usable phases, the one angle left fits every pattern, so nothing can
        // be told apart.
        if ((Usable(0) ? 1 : 0) + (Usable(1) ? 1 : 0) + (Usable(2) ? 1 : 0) < 2)
            return false;
        const WiringPattern* best = nullptr;
        double bestLoad = 0;
        for (const WiringPattern& pattern : WiringPatterns()) {
            const Fit fit = FitPattern(pattern);
            const double load = std::abs(fit.loadDeg);
            if (fit.worstDeg > kPatternToleranceDeg || load > kPlausibleLoadDeg)
                continue;
            // A later row wins only when its load angle is more than kSameLoadDeg nearer 0°, so
            // near ties keep the earlier row, the sound wiring first.
            if (!best || load < bestLoad - kSameLoadDeg) {
                best = &pattern;
                bestLoad = load;
            }
        }
        if (!best)
            return false;
        // The sound wiring adds no text but still returns true, so no power-factor hint follows.
        if (best->hint)
            Add(best->hint, {});
        return true;
    }

    void LowPowerFactor()
    {
        int low = -1;
        int lows = 0, goods = 0, loaded = 0;
        for (int k = 0; k < 3; ++k) {
            if (!m_loaded[k])
                continue;
            ++loaded;
            // A loaded phase has apparent power above zero, so the division is defined.
            const double pf = std::abs(m_in.watts[k]) / m_apparent[k];
            if (pf < kLowPowerFactor) {
                low = k;
                ++lows;
            } else if (pf > kGoodPowerFactor) {
                ++goods;
            }
        }
        // Example: PFs of 0.42, 0.95 and 0.97 name the first phase; 0.42, 0.95 and 0.7 name none.
        if (lows == 1 && goods == loaded - 1 && goods >= 1 && !m_named[low]) {
            // The signed value is printed, so negative power shows as a negative factor.
            const double pf = m_in.watts[low] / m_apparent[low];
            Add(Phase(low) + ": power factor " + TextNumber::FormatFixed(pf, 2) +
                    ", the others above 0.9",
                {low});
        }
    }

    const PhasorInput& m_in;
    const PhasorSet& m_set;
    std::array<double, 3> m_apparent{};
    std::array<double, 3> m_loadAngle{};
    std::array<bool, 3> m_loaded{};
    std::array<bool, 3> m_named{};
    std::vector<std::string> m_hints;
};

} // namespace

std::span<const WiringPattern> WiringPatterns()
{
    // A span over the static table, valid for the life of the program.
    return kPatterns;
}

std::vector<std::string> WiringHints(const PhasorInput& in, const PhasorSet& set)
{
    // The temporary holds references to in and set only for the length of this call.
    return HintRules(in, set).Run();
}

std::vector<std::string> WiringHintLines(const PhasorSet& set)
{
    std::vector<std::string> lines;
    if (!set.note.empty())
        lines.push_back(set.note);
    lines.insert(lines.end(), set.hints.begin(), set.hints.end());
    // The test is on the hints, not the lines, so a note alone still gets the fallback line.
    if (set.hints.empty())
        lines.push_back("No wiring fault seen.");
    return lines;
}
