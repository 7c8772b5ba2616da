/*
 * Widens one column by taking pixels from the others in rounds, each donor giving up to an even
 * share of what is still wanted. This stops once the column is wide enough or no other column has
 * spare width above its floor.
 */
#include "views/ColumnFit.h"

#include <algorithm>
#include <cstddef>

std::vector<int> WidenColumn(std::vector<int> widths, int col, int needed,
                             const std::vector<int>& floors)
{
    const int n = static_cast<int>(widths.size());
    if (col < 0 || col >= n || widths[col] >= needed)
        return widths;
    auto spare = [&](int i) {
        const int floor = i < static_cast<int>(floors.size()) ? floors[i] : 0;
        return std::max(widths[i] - floor, 0);
    };
    int want = needed - widths[col];
    while (want > 0) {
        int donors = 0;
        for (int i = 0; i < n; ++i)
            donors += i != col && spare(i) > 0 ? 1 : 0;
        if (donors == 0)
            break;
        // The share is at least 1, so a remainder smaller than the donor count still moves. With 5
        // wanted and 2 donors, the first round gives 2 + 2 and the next gives the last 1.
        const int share = std::max(want / donors, 1);
        for (int i = 0; i < n && want > 0; ++i) {
            if (i == col)
                continue;
            const int give = std::min({share, spare(i), want});
            widths[i] -= give;
            widths[col] += give;
            want -= give;
        }
    }
    return widths;
}
