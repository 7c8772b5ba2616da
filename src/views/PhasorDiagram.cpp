#include "PhasorDiagram.h"

#include "MeasureItems.h"
#include "PhasorHints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Where each voltage sits in a healthy system, and where the first one present is put.
constexpr std::array<double, 3> kNominalDeg = {0.0, -120.0, 120.0};

// A voltage below this share of the largest is too small to give a direction.
constexpr double kPresentShare = 0.01;

double AngleFromCosine(double c)
{
    return std::acos(std::clamp(c, -1.0, 1.0)) * kDegPerRad;
}

// Angle between two phasors of magnitudes x and y whose difference has magnitude d.
double AngleBetween(double x, double y, double d)
{
    return AngleFromCosine((x * x + y * y - d * d) / (2.0 * x * y));
}

std::array<bool, 3> Present(const std::array<double, 3>& v)
{
    const double largest = std::max({v[0], v[1], v[2]});
    std::array<bool, 3> present{};
    for (int k = 0; k < 3; ++k)
        present[k] = v[k] > 0 && v[k] >= largest * kPresentShare;
    return present;
}

// Places the voltage arrows: the first one present at its nominal angle, the others by their
// separation from it (clockwise for the next phase, counter-clockwise for the one before),
// or, failing that, from their other neighbour.
void PlaceVoltages(const std::array<double, 3>& magnitude, PhasorSet* set)
{
    const std::array<bool, 3> present = Present(magnitude);
    const auto first = std::find(present.begin(), present.end(), true);
    if (first == present.end())
        return;
    const int r = static_cast<int>(first - present.begin());
    const int next = (r + 1) % 3;
    const int prev = (r + 2) % 3;

    std::array<bool, 3> placed{};
    std::array<double, 3> angle{};
    placed[r] = true;
    angle[r] = kNominalDeg[r];
    if (present[next] && set->separationKnown[r]) {
        placed[next] = true;
        angle[next] = angle[r] - set->separation[r];
    }
    if (present[prev] && set->separationKnown[prev]) {
        placed[prev] = true;
        angle[prev] = angle[r] + set->separation[prev];
    } else if (present[prev] && placed[next] && set->separationKnown[next]) {
        placed[prev] = true;
        angle[prev] = angle[next] - set->separation[next];
    }
    for (int k = 0; k < 3; ++k)
        if (placed[k])
            set->voltages[k] = {true, magnitude[k], WrapDegrees(angle[k])};
}

void PlaceCurrents(const PhasorInput& in, PhasorSet* set)
{
    // In 3P3W the phase directions are those the line voltages imply: Va lags Vab by 30°.
    const double shift = set->lineVoltages ? -30.0 : 0.0;
    for (int k = 0; k < 3; ++k) {
        const Phasor& v = set->voltages[k];
        const bool noPower = in.watts[k] == 0 && in.vars[k] == 0;
        if (!(in.amps[k] > 0) || !v.shown || noPower)
            continue;
        const double lag = std::atan2(in.vars[k], in.watts[k]) * kDegPerRad;
        set->currents[k] = {true, in.amps[k], WrapDegrees(v.angleDeg + shift - lag)};
    }
}

double ItemValue(std::string_view name, std::span<const int> regs)
{
    for (const MeasureItem& item : g_MeasureItems)
        if (name == item.name) {
            ScaledValue v;
            return MeasureScaledValue(item, regs, &v) ? v.ToDouble() : 0.0;
        }
    return 0.0;
}

} // namespace

double WrapDegrees(double deg)
{
    double w = std::fmod(deg, 360.0);
    if (w <= -180.0)
        w += 360.0;
    else if (w > 180.0)
        w -= 360.0;
    return w;
}

PhasorSet ComputePhasors(const PhasorInput& in)
{
    PhasorSet set;
    set.lineVoltages = in.wiring == Wiring::ThreePhase3Wire;
    const std::array<double, 3>& v = set.lineVoltages ? in.lineVolts : in.phaseVolts;
    const std::array<bool, 3> present = Present(v);
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        if (!present[k] || !present[n])
            continue;
        set.separationKnown[k] = true;
        if (set.lineVoltages) {
            // Two sides of the voltage triangle meeting at a corner: their phasors are 180°
            // minus the corner's angle apart; the third side lies opposite.
            set.separation[k] = 180.0 - AngleBetween(v[k], v[n], v[(k + 2) % 3]);
        } else {
            set.separation[k] = AngleBetween(v[k], v[n], in.lineVolts[k]);
        }
    }
    PlaceVoltages(v, &set);
    PlaceCurrents(in, &set);
    set.hints = WiringHints(in, set);
    if (set.lineVoltages)
        set.note = "3P3W: line voltages as the meter measures them";
    return set;
}

PhasorInput PhasorInputFromRegisters(std::span<const int> regs, Wiring wiring)
{
    PhasorInput in;
    in.wiring = wiring;
    if (!ReplyCovers(static_cast<int>(regs.size()), kMeasureBlock.count))
        return in;
    static constexpr std::array<std::array<const char*, 3>, 5> kNames = {{
        {"Va", "Vb", "Vc"},
        {"Vab", "Vbc", "Vca"},
        {"Ia", "Ib", "Ic"},
        {"Pa", "Pb", "Pc"},
        {"Qa", "Qb", "Qc"},
    }};
    std::array<std::array<double, 3>*, 5> out = {&in.phaseVolts, &in.lineVolts, &in.amps, &in.watts,
                                                 &in.vars};
    for (std::size_t q = 0; q < kNames.size(); ++q)
        for (int k = 0; k < 3; ++k)
            (*out[q])[k] = ItemValue(kNames[q][k], regs);
    return in;
}

const char* VoltagePhasorName(bool lineVoltages, int k)
{
    static constexpr std::array<const char*, 6> kNames = {"Va", "Vb", "Vc", "Vab", "Vbc", "Vca"};
    return kNames[std::clamp(k, 0, 2) + (lineVoltages ? 3 : 0)];
}

std::string PhasorLabel(const char* name, const Phasor& p)
{
    char text[64];
    // lround keeps -0.4° from printing as "-0°".
    std::snprintf(text, sizeof text, "%s %ld°", name, std::lround(WrapDegrees(p.angleDeg)) % 360);
    return text;
}

const char* CurrentPhasorName(int k)
{
    static constexpr const char* kNames[] = {"Ia", "Ib", "Ic"};
    return kNames[std::clamp(k, 0, 2)];
}
