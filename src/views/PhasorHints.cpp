#include "PhasorHints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr char kPhaseLetter[] = {'A', 'B', 'C'};
constexpr std::array<double, 3> kNominalDeg = {0.0, -120.0, 120.0};

std::string Phase(int k)
{
    return std::string("Phase ") + kPhaseLetter[k];
}

std::string Format(const char* format, double value)
{
    char text[96];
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
            m_loaded[k] = largest > 0 && m_apparent[k] > largest * kLoadShare;
            m_loadAngle[k] = std::atan2(in.vars[k], in.watts[k]) * 180.0 / std::numbers::pi;
        }
    }

    std::vector<std::string> Run()
    {
        MissingVoltages();
        VoltageSeparations();
        SwappedCurrents();
        ReversedCurrent();
        LowPowerFactor();
        return std::move(m_hints);
    }

private:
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
            if (!(largestV > 0) || v[k] >= largestV * kNoVoltageShare)
                continue;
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
                if (!SeparationOff(before) || !SeparationOff(k) || SeparationOff((k + 1) % 3))
                    continue;
                const double mean = (m_set.separation[before] + m_set.separation[k]) / 2;
                Add(Phase(k) +
                        Format(": voltage reversed? (%.0f° from the others, expected 120°)", mean),
                    {k});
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

    void SwappedCurrents()
    {
        if (!m_loaded[0] || !m_loaded[1] || !m_loaded[2])
            return;
        for (int j = 0; j < 3; ++j) {
            const int k = (j + 1) % 3;
            const int m = (j + 2) % 3;
            if (m_named[j] || m_named[k] || m_named[m])
                continue;
            // Voltage j sees current k, which sits (nominal j - nominal k) further behind.
            const double shift = kNominalDeg[j] - kNominalDeg[k];
            const auto near = [](double deg, double tolerance) {
                return std::abs(WrapDegrees(deg)) < tolerance;
            };
            // The angles alone are a rotation of each other whichever pair is swapped: the
            // phase left alone is the one with a load angle a load can have.
            const double base = m_loadAngle[m];
            if (near(base, kPlausibleLoadDeg) &&
                near(m_loadAngle[j] - base - shift, kSwapToleranceDeg) &&
                near(m_loadAngle[k] - base + shift, kSwapToleranceDeg)) {
                const int a = std::min(j, k), b = std::max(j, k);
                Add(std::string("Phases ") + kPhaseLetter[a] + " and " + kPhaseLetter[b] +
                        ": currents swapped?",
                    {a, b});
            }
        }
    }

    void ReversedCurrent()
    {
        int negative = -1;
        int negatives = 0, positives = 0, loaded = 0;
        for (int k = 0; k < 3; ++k) {
            if (!m_loaded[k])
                continue;
            ++loaded;
            if (m_in.watts[k] < -kPowerSignShare * m_apparent[k]) {
                negative = k;
                ++negatives;
            } else if (m_in.watts[k] > kPowerSignShare * m_apparent[k]) {
                ++positives;
            }
        }
        if (negatives == 1 && positives == loaded - 1 && positives >= 1 && !m_named[negative])
            Add(Phase(negative) + ": current reversed?", {negative});
    }

    void LowPowerFactor()
    {
        int low = -1;
        int lows = 0, goods = 0, loaded = 0;
        for (int k = 0; k < 3; ++k) {
            if (!m_loaded[k])
                continue;
            ++loaded;
            const double pf = std::abs(m_in.watts[k]) / m_apparent[k];
            if (pf < kLowPowerFactor) {
                low = k;
                ++lows;
            } else if (pf > kGoodPowerFactor) {
                ++goods;
            }
        }
        if (lows == 1 && goods == loaded - 1 && goods >= 1 && !m_named[low]) {
            const double pf = m_in.watts[low] / m_apparent[low];
            Add(Phase(low) + Format(": power factor %.2f, the others above 0.9", pf), {low});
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

std::vector<std::string> WiringHints(const PhasorInput& in, const PhasorSet& set)
{
    return HintRules(in, set).Run();
}
