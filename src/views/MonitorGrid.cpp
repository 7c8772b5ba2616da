#include "views/MonitorGrid.h"

#include "shell/UiText.h"
#include "views/ColumnFit.h"
#include "widgets/CGridCtrl.h"
#include "widgets/GridSetup.h"
#include "widgets/RgbColour.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

namespace {

// The width a cell needs to show its text: the text, its margins and the grid line.
std::vector<int> FixedTextWidths(const CGridCtrl& grid, const ViewGridLayout& layout)
{
    const QFontMetrics fm = grid.fontMetrics();
    std::vector<int> widths(static_cast<std::size_t>(layout.cols), 0);
    for (const CellText& t : layout.texts) {
        if (t.col < 0 || t.col >= layout.cols)
            continue;
        const int w = fm.horizontalAdvance(UiText(t.text)) + 2 * CGridCellBase::kTextMarginX + 2;
        widths[t.col] = std::max(widths[t.col], w);
    }
    return widths;
}

// A column the layout sized itself stays narrow after the stretch; with a wider font than the
// layout was drawn for, its fixed texts may not fit. Such a column takes what it needs from
// the others, the grid still filling its control.
void FitSizedColumns(CGridCtrl& grid, const ViewGridLayout& layout)
{
    const std::vector<int> needed = FixedTextWidths(grid, layout);
    std::vector<int> widths;
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        widths.push_back(grid.GetColumnWidth(c));
    for (const ColumnWidth& w : layout.widths)
        if (w.col >= 0 && w.col < layout.cols)
            widths = WidenColumn(widths, w.col, needed[w.col], needed);
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        grid.SetColumnWidth(c, widths[c]);
}

} // namespace

void BuildMonitorGrid(CGridCtrl& grid, const ViewGridLayout& layout)
{
    grid.SetRowCount(layout.rows);
    grid.SetColumnCount(layout.cols);
    for (const ColumnWidth& w : layout.widths)
        grid.SetColumnWidth(w.col, w.pixels);
    grid.FillWindow(true);
    FitSizedColumns(grid, layout);
    grid.SetDefaultBackColour(ToQColor(kGridBackground));
    grid.ShowScrollBars(false);
    if (layout.editable)
        ApplySettingsSetup(grid);
    else
        ApplyDisplaySetup(grid);
    for (const CellText& t : layout.texts)
        grid.SetCellText(t.row, t.col, UiText(t.text));
}

void WriteCellValues(CGridCtrl& grid, const std::vector<CellValue>& cells)
{
    for (const CellValue& c : cells)
        grid.SetCellText(c.row, c.col, QString::fromStdString(c.text));
}
