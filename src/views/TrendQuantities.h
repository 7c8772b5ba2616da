#pragma once

// How the trend names, groups and prints the 31 real-time quantities.

#include "TrendRing.h"

#include <array>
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

// A value as the cursor read-out shows it: the quantity's decimals, a blank, the unit
// ("230.15 V", "0.998" for a power factor).
std::string FormatTrendValue(int quantity, double value);
