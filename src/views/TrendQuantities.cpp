/*
 * Turns the trend's quantity indices into what a person reads: the five fixed groups, a quantity's
 * axis unit, a formatted value, and the cursor read-out of the sample nearest a given time. The
 * functions that take a quantity index answer an index outside 0 ... kTrendQuantities-1 with an
 * empty string, and the read-out skips such an index.
 */
#include "TrendQuantities.h"

#include "settings/TextNumber.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    // Each group starts where the one before it ends (0+8=8, 8+6=14, 14+1=15, 15+12=27), and the
    // last ends at 27+4=31.
    return kGroups;
}

std::string TrendUnit(int quantity)
{
    if (quantity < 0 || quantity >= kTrendQuantities)
        return {};
    std::string unit = g_MeasureItems[quantity].unit;
    // Blanks are stripped so that units written with padding in the item table compare equal and
    // share one axis; an item whose unit is empty or all blanks gets "PF".
    unit.erase(std::remove(unit.begin(), unit.end(), ' '), unit.end());
    return unit.empty() ? "PF" : unit;
}

std::string FormatTrendValue(int quantity, double value)
{
    if (quantity < 0 || quantity >= kTrendQuantities)
        return {};
    const MeasureItem& item = g_MeasureItems[quantity];
    const std::string text = TextNumber::FormatFixed(value, static_cast<int>(item.decimals));
    const std::string unit = TrendUnit(quantity);
    // Power factors print bare, because "PF" names their axis rather than a unit to append.
    return unit == "PF" ? text : text + " " + unit;
}

std::optional<std::size_t> NearestTrendSample(const TrendRing& ring, std::int64_t timeMs,
                                              std::int64_t maxDistanceMs)
{
    // The ring is sorted by time, so only the samples on either side of timeMs can be nearest:
    // LowerBound gives the first at or after it, and after - 1 gives the last before it.
    const std::size_t after = ring.LowerBound(timeMs);
    std::optional<std::size_t> best;
    // Starting from the limit lets a sample exactly maxDistanceMs away count. With <= a tie goes
    // to the later sample: samples at 1000 and 1600 and a time of 1300 give the one at 1600.
    std::int64_t bestDistance = maxDistanceMs;
    for (std::size_t i : {after - 1, after}) {
        if (i >= ring.Size()) // after - 1 wraps to a huge index when after is 0
            continue;
        const std::int64_t d = std::abs(ring.Time(i) - timeMs);
        if (d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::string TrendReadout(const TrendRing& ring, std::size_t i, std::span<const int> quantities)
{
    std::string text;
    if (i >= ring.Size())
        return text;
    for (int q : quantities) {
        if (q < 0 || q >= kTrendQuantities)
            continue;
        // Two blanks go between quantities but never in front of the first, and a skipped index
        // adds no blanks.
        if (!text.empty())
            text += "  ";
        text += g_MeasureItems[q].name;
        text += ' ';
        text += FormatTrendValue(q, ring.Value(i, q));
    }
    return text;
}
