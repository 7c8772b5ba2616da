#include "TrendQuantities.h"

#include <algorithm>
#include <cstdio>

const std::array<TrendGroup, 5>& TrendGroups()
{
    // Indices follow the item table: Va ... Vllavg, Ia ... Iunbal, F, Pa ... Stot, PFa ... PFtot.
    static constexpr std::array<TrendGroup, 5> kGroups = {{
        {"Voltages", 0, 8},
        {"Currents", 8, 6},
        {"Frequency", 14, 1},
        {"Powers", 15, 12},
        {"Power factors", 27, 4},
    }};
    return kGroups;
}

std::string TrendUnit(int quantity)
{
    if (quantity < 0 || quantity >= kTrendQuantities)
        return {};
    std::string unit = g_MeasureItems[quantity].unit;
    unit.erase(std::remove(unit.begin(), unit.end(), ' '), unit.end());
    return unit.empty() ? "PF" : unit;
}

std::string FormatTrendValue(int quantity, double value)
{
    if (quantity < 0 || quantity >= kTrendQuantities)
        return {};
    const MeasureItem& item = g_MeasureItems[quantity];
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(item.decimals), value);
    const std::string unit = TrendUnit(quantity);
    return unit == "PF" ? std::string(text) : std::string(text) + " " + unit;
}
