/*
 * Helpers that drive a form the way the main frame does and read its grid the way the operator
 * sees it. OpenForm must come before GridOf, because the grid exists only after the initial
 * update. The cell readers return plain text for comparisons, and the wait helpers pump events so
 * the form's timer keeps polling the simulator.
 */
#include "form_monitor_support.h"

#include "shell/FormBase.h"

#include <QTest>
#include <gtest/gtest.h>

void OpenForm(CFormBase& form)
{
    form.OnInitialUpdate();
    form.show();
}

CGridCtrl* GridOf(const CFormBase& form)
{
    const QList<CGridCtrl*> grids = form.findChildren<CGridCtrl*>();
    // Reports a failure here, so a caller's null check needs no extra message.
    EXPECT_EQ(grids.size(), 1);
    return grids.size() == 1 ? grids.front() : nullptr;
}

QColor ShownBack(const CGridCtrl& grid, int row, int col)
{
    const QColor own = grid.GetCellBackColour(row, col);
    // An invalid colour means the cell has none of its own.
    return own.isValid() ? own : grid.GetDefaultBackColour();
}

QString ValueRightOf(const CGridCtrl& grid, const QString& label)
{
    // The column bound c + 1 keeps a label in the last column from reading past the grid.
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c + 1 < grid.GetColumnCount(); ++c)
            if (grid.GetCellText(r, c) == label)
                return grid.GetCellText(r, c + 1);
    return QStringLiteral("<no label>");
}

QStringList NonEmptyCells(const CGridCtrl& grid)
{
    QStringList cells;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (!grid.GetCellText(r, c).isEmpty())
                cells << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(grid.GetCellText(r, c));
    return cells;
}

std::vector<SimRequest> RequestsOf(const MeterSimulator& sim, int function)
{
    std::vector<SimRequest> out;
    for (const SimRequest& r : sim.Log())
        if (r.function == function)
            out.push_back(r);
    return out;
}

bool WaitForMoreRequests(const MeterSimulator& sim, std::size_t more, int timeoutMs)
{
    // The target is fixed before waiting, so requests logged during the wait count toward it.
    const std::size_t target = sim.Log().size() + more;
    return WaitUntil([&] { return sim.Log().size() >= target; }, timeoutMs);
}

void PumpFor(int ms)
{
    QTest::qWait(ms);
}
