/*
 * Builds a settings grid from a GridLayout and moves FieldValues in and out of its cells, passing
 * every text through UiText. BuildSettingGrid must run first. ShowFieldValues and CollectSettings
 * decide between a position and a text by whether GetComboCell finds a combo at the field's cell,
 * and BuildSettingGrid is what gives each combo field's cells that type. ShowRefusal maps a
 * Refusal onto the shell's message box.
 */
#include "settings/SettingGrid.h"

#include "shell/MessageBox.h"
#include "shell/UiText.h"
#include "widgets/CGridCellCombo.h"
#include "widgets/CGridCtrl.h"
#include "widgets/GridSetup.h"
#include "widgets/RgbColour.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace {

QString ToQString(const std::string& text)
{
    return UiText(text);
}

GridCellType CellTypeOf(CellKind kind)
{
    switch (kind) {
    case CellKind::Numeric:
        return GridCellType::Numeric;
    case CellKind::Combo:
        return GridCellType::Combo;
    case CellKind::Text:
        break;
    }
    return GridCellType::Plain;
}

// A drop-down-list combo cell with the field's options.
bool MakeCombo(CGridCtrl& grid, int row, int col, const SettingField& field)
{
    // GetComboCell is reached only after the cell has taken the combo type; a failure returns at
    // once.
    if (!grid.SetCellType(row, col, GridCellType::Combo))
        return false;
    CGridCellCombo* combo = grid.GetComboCell(row, col);
    QStringList options;
    for (const std::string& option : field.options)
        options << ToQString(option);
    combo->SetOptions(options);
    combo->SetDropList(true);
    return true;
}

int FieldCell(const SettingField& field, FieldColumn column)
{
    return column == FieldColumn::Initial ? field.initialColumn : field.settingColumn;
}

MsgIcon IconOf(Refusal::Icon icon)
{
    switch (icon) {
    case Refusal::Exclamation:
        return MsgIcon::Exclamation;
    case Refusal::Stop:
        return MsgIcon::Stop;
    case Refusal::Information:
        return MsgIcon::Information;
    }
    return MsgIcon::None;
}

} // namespace

bool BuildSettingGrid(CGridCtrl& grid, const GridLayout& layout)
{
    // Columns and rows are appended with their captions, then the counts are fixed at the header
    // row plus one row per label. For example, 4 row labels and 3 headers give 5 rows and 3
    // columns.
    for (const std::string& heading : layout.headers)
        grid.AppendColumn(ToQString(heading), GRID_FMT_HEADER);
    for (const std::string& label : layout.rowLabels)
        grid.AppendRow(ToQString(label));
    grid.SetFixedColumnCount(1);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(layout.RowCount());
    grid.SetColumnCount(layout.ColumnCount());
    // A width of 0 or less keeps column 0's current width going into FillWindow.
    if (layout.firstColumnWidth > 0)
        grid.SetColumnWidth(0, layout.firstColumnWidth);
    grid.FillWindow(true);

    grid.SetDefaultBackColour(ToQColor(kGridBackground));
    grid.ShowScrollBars(false);
    ApplySettingsSetup(grid);

    // Body rows start at 1. OR-ing in GVIS_READONLY keeps whatever other state bits the cell
    // already has.
    for (int row = 1; row < layout.RowCount(); ++row) {
        for (int col : layout.readOnlyColumns)
            grid.SetCellState(row, col, grid.GetCellState(row, col) | GVIS_READONLY);
    }
    for (const CellPosition& cell : layout.readOnlyCells)
        grid.SetCellState(cell.row, cell.column,
                          grid.GetCellState(cell.row, cell.column) | GVIS_READONLY);

    for (const StaticCell& cell : layout.staticCells) {
        // Text static cells keep the default type; any other kind needs SetCellType, and a failure
        // stops the whole build.
        if (cell.kind != CellKind::Text &&
            !grid.SetCellType(cell.row, cell.column, CellTypeOf(cell.kind)))
            return false;
        grid.SetCellText(cell.row, cell.column, ToQString(cell.text));
    }

    for (const SettingField& field : layout.fields) {
        if (field.kind == CellKind::Combo) {
            // Both cells of a combo field become combos with the same options. Only the setting
            // cell gets defaultPos here; the initial cell waits for a read.
            if (!MakeCombo(grid, field.row, field.initialColumn, field) ||
                !MakeCombo(grid, field.row, field.settingColumn, field))
                return false;
            grid.GetComboCell(field.row, field.settingColumn)->SetCurSel(field.defaultPos);
            continue;
        }
        // Text fields keep the plain type. Text and numeric fields get their default text in the
        // setting cell only.
        if (field.kind == CellKind::Numeric &&
            !grid.SetCellType(field.row, field.settingColumn, GridCellType::Numeric))
            return false;
        grid.SetCellText(field.row, field.settingColumn, ToQString(field.defaultText));
    }
    return true;
}

void ShowFieldValues(CGridCtrl& grid, const GridLayout& layout, const FieldValues& values,
                     FieldColumn column)
{
    // A short vector, such as Decode()'s empty result, changes nothing and skips the Redraw.
    if (values.size() < layout.fields.size())
        return;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const SettingField& field = layout.fields[i];
        const int col = FieldCell(field, column);
        // The cell's actual type decides which member is used: a combo takes pos, any other cell
        // takes text.
        if (CGridCellCombo* combo = grid.GetComboCell(field.row, col))
            combo->SetCurSel(values[i].pos);
        else
            grid.SetCellText(field.row, col, ToQString(values[i].text));
    }
    grid.Redraw();
}

FieldValues CollectSettings(const CGridCtrl& grid, const GridLayout& layout)
{
    FieldValues values;
    for (const SettingField& field : layout.fields) {
        FieldValue value;
        // Reads the setting column only. Text cells leave pos at −1 and combos leave text empty.
        if (const CGridCellCombo* combo = grid.GetComboCell(field.row, field.settingColumn))
            value.pos = combo->GetCurSel();
        else
            value.text = grid.GetCellText(field.row, field.settingColumn).toStdString();
        values.push_back(std::move(value));
    }
    return values;
}

void ShowRefusal(QWidget* parent, const Refusal& refusal)
{
    ShowMessageBox(parent, UiText(refusal.text), UiText(refusal.caption), IconOf(refusal.icon));
}
