#pragma once

// The calibration workbench's grid as texts, without the grid: what it shows when the form
// opens, and what a tick of a run writes into it. The test report is written from these texts,
// whoever ran the test (the workbench form or krv68ctl).

#include "CalibrationRun.h"
#include "TestReport.h"

namespace Calib {

// The texts of a fresh workbench: the header row, the row numbers ("%d"), items, units and
// allowed errors; the expected, meter, error and verdict cells empty.
ReportCells InitialCells();

// Writes what the tick shows into the cells: the meter column, then the expected values,
// relative and reference errors and the verdicts ("OK", "NG").
void ApplyTick(ReportCells& cells, const TickResult& tick);

} // namespace Calib
