#pragma once

// Helpers of the monitoring-form tests: open a form as the main frame does, find its grid,
// read cells as the operator sees them, and wait for the simulated meter to see requests
// while the form's timer runs.

#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class CFormBase;

// Runs the initial update and shows the form, the order the main frame uses.
void OpenForm(CFormBase& form);

// The form's one grid; null (and a test failure) when it has none or several.
CGridCtrl* GridOf(const CFormBase& form);

// The background the operator sees: the cell's own colour, else the grid's default.
QColor ShownBack(const CGridCtrl& grid, int row, int col);

// The text of the cell right of the first cell holding `label`; "<no label>" when none does.
QString ValueRightOf(const CGridCtrl& grid, const QString& label);

// Every non-empty cell text as "row,col=text", row by row.
QStringList NonEmptyCells(const CGridCtrl& grid);

// Requests of one function code in the meter's log.
std::vector<SimRequest> RequestsOf(const MeterSimulator& sim, int function);

// Pumps events (the form keeps polling) until the meter has logged `more` further requests.
bool WaitForMoreRequests(const MeterSimulator& sim, std::size_t more, int timeoutMs = 10000);

// Pumps events for a fixed time: for checks that something does NOT happen.
void PumpFor(int ms);

inline const QColor kYellow(255, 255, 213);
inline const QColor kRed(255, 0, 0);
