#pragma once

// How the trend names, groups and prints the 31 real-time quantities.

#include "TrendRing.h"

#include <array>
#include <optional>
#include <span>
#include <string>

struct TrendGroup
{
    const char* name;
    int first; // index into g_MeasureItems
    int count;
};

// Voltages, currents, frequency, powers, power factors: every quantity in exactly one group.
const std::array<TrendGroup, 5>& TrendGroups();

// The unit a quantity's axis is labelled with: "V", "A", "%", "Hz", "W", "var", "va", or
// "PF" for the power factors. Quantities of one unit share one axis.
std::string TrendUnit(int quantity);

// The sample nearest to `timeMs`, if one lies within `maxDistanceMs` of it.
std::optional<std::size_t> NearestTrendSample(const TrendRing& ring, std::int64_t timeMs,
                                              std::int64_t maxDistanceMs);

// The cursor read-out of sample i: each quantity's name and value, two blanks apart
// ("Va 230.15 V  Ia 5.000 A").
std::string TrendReadout(const TrendRing& ring, std::size_t i, std::span<const int> quantities);

// A value as the cursor read-out shows it: the quantity's decimals, a blank, the unit
// ("230.15 V", "0.998" for a power factor).
std::string FormatTrendValue(int quantity, double value);
