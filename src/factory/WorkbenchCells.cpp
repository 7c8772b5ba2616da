/*
 * Builds the texts of the workbench grid and fills them in tick by tick. Row 0 holds the column
 * headers, and rows 1 to kQuantities hold one quantity each, with grid row r taking
 * kQuantityRows[r - 1].
 */
#include "WorkbenchCells.h"

namespace Calib {

ReportCells InitialCells()
{
    ReportCells cells;
    for (int c = 0; c < kCols; ++c)
        cells[0][c] = kColumnHeaders[c];
    for (int row = 1; row <= kQuantities; ++row) {
        const QuantityRow& q = kQuantityRows[static_cast<std::size_t>(row - 1)];
        auto& line = cells[static_cast<std::size_t>(row)];
        line[kColNumber] = std::to_string(row);
        line[kColItem] = q.item;
        line[kColUnit] = q.unit;
        line[kColAllowed] = q.allowed;
    }
    return cells;
}

void ApplyTick(ReportCells& cells, const TickResult& tick)
{
    for (int row = 1; row <= kQuantities; ++row) {
        auto& line = cells[static_cast<std::size_t>(row)];
        const std::size_t i = static_cast<std::size_t>(row - 1);
        // The meter column can be refreshed on its own. When showVerdicts is off, the expected,
        // error and verdict cells keep whatever an earlier tick wrote into them.
        if (tick.showMeter)
            line[kColMeter] = tick.meter[i];
        if (!tick.showVerdicts)
            continue;
        line[kColExpected] = tick.expected[i];
        line[kColRelative] = tick.verdicts[i].relative;
        line[kColReference] = tick.verdicts[i].reference;
        line[kColVerdict] = tick.verdicts[i].ok ? "OK" : "NG";
    }
}

} // namespace Calib
