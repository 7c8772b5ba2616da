#include "views/MonitorGrid.h"

#include "widgets/CGridCtrl.h"
#include "widgets/GridSetup.h"

#include <QString>

QColor ToQColor(Rgb colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

void BuildMonitorGrid(CGridCtrl& grid, const ViewGridLayout& layout)
{
    grid.SetRowCount(layout.rows);
    grid.SetColumnCount(layout.cols);
    for (const ColumnWidth& w : layout.widths)
        grid.SetColumnWidth(w.col, w.pixels);
    grid.FillWindow(true);
    grid.SetDefaultBackColour(ToQColor(kGridBackground));
    grid.ShowScrollBars(false);
    if (layout.editable)
        ApplySettingsSetup(grid);
    else
        ApplyDisplaySetup(grid);
    for (const CellText& t : layout.texts)
        grid.SetCellText(t.row, t.col, QString::fromUtf8(t.text));
}

void WriteCellValues(CGridCtrl& grid, const std::vector<CellValue>& cells)
{
    for (const CellValue& c : cells)
        grid.SetCellText(c.row, c.col, QString::fromStdString(c.text));
}
