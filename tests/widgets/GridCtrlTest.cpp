/*
 * Checks CGridCtrl without showing it: building a grid by appending columns and rows or by setting
 * counts, how resizing and FillWindow change sizes, that every cell operation refuses positions
 * outside the grid, that cell attributes survive SetCellType, the combo cell's position-to-text
 * rules, and which behaviour switches the two named setups turn off. Each test builds its own
 * grid, so no state is shared between tests.
 */
#include "CGridCell.h"
#include "CGridCellCombo.h"
#include "CGridCellNumeric.h"
#include "CGridCtrl.h"
#include "GridSetup.h"
#include "GridTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

namespace {

// On an empty grid AppendColumn creates row 0 as well, returns the new column index 0, and makes
// the column wider than its text.
TEST(GridCtrlBuild, AppendColumnOnAnEmptyGridMakesOneCell)
{
    CGridCtrl grid;
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.AppendColumn("Item", GRID_FMT_HEADER), 0);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetColumnCount(), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "Item");
    EXPECT_EQ(grid.GetCellFormat(0, 0), GRID_FMT_HEADER);
    EXPECT_GT(grid.GetColumnWidth(0), grid.fontMetrics().horizontalAdvance("Item"));
}

// AppendRow likewise creates column 0, puts the text there and gives the row the default height.
TEST(GridCtrlBuild, AppendRowOnAnEmptyGridMakesOneCell)
{
    CGridCtrl grid;
    EXPECT_EQ(grid.AppendRow("CT"), 0);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetColumnCount(), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "CT");
    EXPECT_EQ(grid.GetRowHeight(0), grid.DefaultRowHeight());
}

TEST(GridCtrlBuild, SettingsFormSequence)
{
    // Header row with the centred format, then labelled rows, then the header cells fixed.
    CGridCtrl grid;
    for (const char* heading : {"Item", "Initial value", "Setting value"})
        grid.AppendColumn(heading, GRID_FMT_HEADER);
    // Row 0 already exists from the columns, so the first label lands in row 1; each call returns
    // the new row's index, and the blank and empty labels still add rows.
    EXPECT_EQ(grid.AppendRow("System address"), 1);
    EXPECT_EQ(grid.AppendRow("CT"), 2);
    EXPECT_EQ(grid.AppendRow(" "), 3);
    EXPECT_EQ(grid.AppendRow(""), 4);
    // The counts set here equal the grid's current size, so these calls succeed without adding or
    // removing cells.
    EXPECT_TRUE(grid.SetFixedColumnCount(1));
    EXPECT_TRUE(grid.SetFixedRowCount(1));
    EXPECT_TRUE(grid.SetRowCount(5));
    EXPECT_TRUE(grid.SetColumnCount(3));

    EXPECT_EQ(grid.GetCellText(0, 2), "Setting value");
    EXPECT_EQ(grid.GetCellText(2, 0), "CT");
    EXPECT_EQ(grid.GetCellText(3, 0), " ");
    EXPECT_EQ(grid.GetCellFormat(0, 1), GRID_FMT_HEADER);
    // Cells added after a column was appended take the default format.
    EXPECT_EQ(grid.GetCellFormat(2, 1), GRID_FMT_DEFAULT);
    // Fixed means in the fixed first row or the fixed first column: (2,0) is fixed through its
    // column, while (2,1) is in neither.
    EXPECT_TRUE(grid.IsCellFixed(0, 1));
    EXPECT_TRUE(grid.IsCellFixed(2, 0));
    EXPECT_FALSE(grid.IsCellFixed(2, 1));
    EXPECT_EQ(grid.GetRowHeight(4), grid.DefaultRowHeight());
}

TEST(GridCtrlBuild, CountsGrowAndShrinkAtTheEnd)
{
    CGridCtrl grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    grid.SetCellText(0, 0, "a");
    grid.SetCellText(1, 1, "d");
    // Growing keeps the existing text and fills the new cells, up to (3,2) here, with plain cells
    // in the default format.
    grid.SetRowCount(4);
    grid.SetColumnCount(3);
    EXPECT_EQ(grid.GetCellText(0, 0), "a");
    EXPECT_EQ(grid.GetCellText(1, 1), "d");
    EXPECT_NE(dynamic_cast<CGridCell*>(grid.GetCell(3, 2)), nullptr);
    EXPECT_EQ(grid.GetCellFormat(3, 2), GRID_FMT_DEFAULT);
    // Shrinking to one row drops row 1 and its cells, so GetCell returns null there.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.GetCell(1, 1), nullptr);
    EXPECT_EQ(grid.GetCellText(0, 0), "a");
    // Fixed counts above the size grow the grid.
    EXPECT_TRUE(grid.SetFixedRowCount(2));
    EXPECT_EQ(grid.GetRowCount(), 2);
    // Negative counts are refused and leave the two rows in place.
    EXPECT_FALSE(grid.SetRowCount(-1));
    EXPECT_FALSE(grid.SetFixedColumnCount(-1));
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST(GridCtrlBuild, FillWindowUsesTheWidgetSize)
{
    CGridCtrl grid;
    // With scroll bars hidden, the whole 160 x 140 widget is the client area: 150 px of columns
    // leave 10 spare, 3 each plus the leftover pixel for column 0, giving 54, 53 and 53; the rows
    // are stretched to sum to exactly 140.
    grid.resize(160, 140);
    grid.ShowScrollBars(false);
    grid.SetRowCount(3);
    grid.SetColumnCount(3);
    for (int c = 0; c < 3; ++c)
        grid.SetColumnWidth(c, 50);
    grid.FillWindow(true);
    EXPECT_EQ(grid.GetColumnWidth(0), 54);
    EXPECT_EQ(grid.GetColumnWidth(1), 53);
    EXPECT_EQ(grid.GetColumnWidth(2), 53);
    EXPECT_EQ(grid.GetRowHeight(0) + grid.GetRowHeight(1) + grid.GetRowHeight(2), 140);
    // Widths are reset to 50 because the first fill changed them; at 140 the spare is -10, so -3
    // each and -1 more for column 0, giving 46, 47 and 47.
    grid.resize(140, 140);
    for (int c = 0; c < 3; ++c)
        grid.SetColumnWidth(c, 50);
    grid.FillWindow(true);
    EXPECT_EQ(grid.GetColumnWidth(0), 46);
    EXPECT_EQ(grid.GetColumnWidth(1), 47);
    EXPECT_EQ(grid.GetColumnWidth(2), 47);
}

// Every operation given a position outside a 3 x 2 grid refuses it and changes nothing.
TEST(GridCtrlRefusal, OutsideTheGrid)
{
    CGridCtrl grid;
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    grid.SetCellText(0, 0, "keep");
    // Column 0's width is kept so the refused negative width below can be shown to leave it alone.
    const int width0 = grid.GetColumnWidth(0);
    const struct
    {
        int row, col;
    } outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {-1, -1}};
    for (const auto& p : outside) {
        SCOPED_TRACE(testing::Message() << p.row << "," << p.col);
        EXPECT_EQ(grid.GetCell(p.row, p.col), nullptr);
        EXPECT_EQ(grid.GetComboCell(p.row, p.col), nullptr);
        EXPECT_FALSE(grid.SetCellText(p.row, p.col, "x"));
        // Getters return their empty value here: a null string, an invalid colour, state 0 and an
        // empty rect.
        EXPECT_EQ(grid.GetCellText(p.row, p.col), QString());
        EXPECT_FALSE(grid.SetCellBackColour(p.row, p.col, Qt::red));
        EXPECT_FALSE(grid.GetCellBackColour(p.row, p.col).isValid());
        EXPECT_FALSE(grid.SetCellTextColour(p.row, p.col, Qt::red));
        EXPECT_FALSE(grid.SetCellFormat(p.row, p.col, GRID_FMT_HEADER));
        EXPECT_FALSE(grid.SetCellState(p.row, p.col, GVIS_READONLY));
        EXPECT_EQ(grid.GetCellState(p.row, p.col), 0u);
        EXPECT_FALSE(grid.SetCellType(p.row, p.col, GridCellType::Combo));
        EXPECT_FALSE(grid.IsCellEditable(p.row, p.col));
        EXPECT_FALSE(grid.EditCell(p.row, p.col));
        EXPECT_TRUE(grid.GetCellRect(p.row, p.col).isEmpty());
    }
    EXPECT_FALSE(grid.SetFocusCell(3, 0));
    EXPECT_FALSE(grid.SetColumnWidth(2, 10));
    EXPECT_FALSE(grid.SetColumnWidth(0, -1));
    EXPECT_FALSE(grid.SetRowHeight(3, 10));
    // Size getters report -1 for a position outside the grid.
    EXPECT_EQ(grid.GetColumnWidth(2), -1);
    EXPECT_EQ(grid.GetRowHeight(-1), -1);
    EXPECT_EQ(grid.GetColumnWidth(0), width0);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.GetCellText(0, 0), "keep");
}

TEST(GridCtrlCells, ColoursAndStates)
{
    CGridCtrl grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    EXPECT_FALSE(grid.GetCellBackColour(1, 1).isValid()); // unset until given
    EXPECT_TRUE(grid.SetCellBackColour(1, 1, QColor(255, 0, 0)));
    EXPECT_EQ(grid.GetCellBackColour(1, 1), QColor(255, 0, 0));
    // Setting an invalid QColor clears the cell's colour back to unset.
    EXPECT_TRUE(grid.SetCellBackColour(1, 1, QColor()));
    EXPECT_FALSE(grid.GetCellBackColour(1, 1).isValid());
    grid.SetDefaultBackColour(QColor(255, 255, 213));
    EXPECT_EQ(grid.GetDefaultBackColour(), QColor(255, 255, 213));
    // The new default colour reaches the default cell fetched with (false, false) but not the one
    // fetched with (true, false).
    EXPECT_EQ(grid.GetDefaultCell(false, false).GetBackClr(), QColor(255, 255, 213));
    EXPECT_NE(grid.GetDefaultCell(true, false).GetBackClr(), QColor(255, 255, 213));
    // The read-only state makes IsCellEditable false for that cell only; its neighbour (1,1) stays
    // editable.
    EXPECT_TRUE(grid.SetCellState(1, 0, GVIS_READONLY));
    EXPECT_EQ(grid.GetCellState(1, 0), GVIS_READONLY);
    EXPECT_FALSE(grid.IsCellEditable(1, 0));
    EXPECT_TRUE(grid.IsCellEditable(1, 1));
}

TEST(GridCtrlCells, SetCellTypeKeepsTextFormatColoursAndState)
{
    // Combo comes twice, with Plain between, so a combo is both made from another class and turned
    // back into one.
    const GridCellType chain[] = {GridCellType::Numeric, GridCellType::Combo, GridCellType::Plain,
                                  GridCellType::Combo};
    CGridCtrl grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    grid.SetCellText(1, 1, "250");
    grid.SetCellFormat(1, 1, GRID_FMT_HEADER);
    grid.SetCellBackColour(1, 1, QColor(255, 0, 0));
    grid.SetCellTextColour(1, 1, QColor(0, 0, 255));
    grid.SetCellState(1, 1, GVIS_READONLY);
    for (GridCellType type : chain) {
        SCOPED_TRACE(static_cast<int>(type));
        ASSERT_TRUE(grid.SetCellType(1, 1, type));
        const CGridCellBase* cell = grid.GetCell(1, 1);
        switch (type) {
        case GridCellType::Plain:
            // typeid demands exactly CGridCell, so a cell of a derived class left over from an
            // earlier step would fail here.
            EXPECT_EQ(typeid(*cell), typeid(CGridCell));
            break;
        case GridCellType::Numeric:
            EXPECT_NE(dynamic_cast<const CGridCellNumeric*>(cell), nullptr);
            break;
        case GridCellType::Combo:
            EXPECT_NE(grid.GetComboCell(1, 1), nullptr);
            break;
        }
        // After each conversion the text, format, both colours and state carry over unchanged.
        EXPECT_EQ(grid.GetCellText(1, 1), "250");
        EXPECT_EQ(grid.GetCellFormat(1, 1), GRID_FMT_HEADER);
        EXPECT_EQ(grid.GetCellBackColour(1, 1), QColor(255, 0, 0));
        EXPECT_EQ(grid.GetCellTextColour(1, 1), QColor(0, 0, 255));
        EXPECT_EQ(grid.GetCellState(1, 1), GVIS_READONLY);
    }
    // Not a cell class: refused, the cell stays as it was.
    const CGridCellBase* before = grid.GetCell(1, 1);
    // 42 is not a GridCellType enumerator; the pointer check shows the cell object was not even
    // replaced.
    EXPECT_FALSE(grid.SetCellType(1, 1, static_cast<GridCellType>(42)));
    EXPECT_EQ(grid.GetCell(1, 1), before);
}

TEST(GridCellCombo, SetCurSelRules)
{
    CGridCellCombo cell;
    // With two options, positions 0 and 1 show that option's text, -1 shows empty text, and any
    // other position, negative or past the end, shows a fixed error text.
    cell.SetOptions({"ON", "OFF"});
    const struct
    {
        int position;
        const char* text;
    } cases[] = {{1, "OFF"}, {0, "ON"},        {2, "数据有误"},
                 {-1, ""},   {-2, "数据有误"}, {254, "数据有误"}};
    for (const auto& c : cases) {
        cell.SetCurSel(c.position);
        EXPECT_EQ(cell.GetText(), QString::fromUtf8(c.text)) << c.position;
        // GetCurSel returns the position exactly as given, even when it is out of range.
        EXPECT_EQ(cell.GetCurSel(), c.position);
    }
    // The stored position is kept whatever the text says.
    cell.SetCurSel(1);
    cell.SetText("something else");
    EXPECT_EQ(cell.GetCurSel(), 1);
    // Cells start as non-drop-list; SetDropList switches that on.
    EXPECT_FALSE(cell.IsDropList());
    cell.SetDropList();
    EXPECT_TRUE(cell.IsDropList());
}

TEST(GridCtrlSwitches, NamedSetups)
{
    using Getter = std::function<bool(const CGridCtrl&)>;
    // Five switch getters: both named setups turn off the first four, while the last one, the
    // focus frame, stays on.
    const Getter switches[] = {
        [](const CGridCtrl& g) { return g.IsSelectionEnabled(); },
        [](const CGridCtrl& g) { return g.GetRowResize(); },
        [](const CGridCtrl& g) { return g.GetColumnResize(); },
        [](const CGridCtrl& g) { return g.GetHeaderTracking(); },
        [](const CGridCtrl& g) { return g.GetFocusFrame(); },
    };
    // A fresh grid is editable and has all five switches on.
    CGridCtrl fresh;
    EXPECT_TRUE(fresh.IsEditable());
    for (const Getter& on : switches)
        EXPECT_TRUE(on(fresh));

    CGridCtrl settings;
    ApplySettingsSetup(settings);
    EXPECT_TRUE(settings.IsEditable());
    EXPECT_TRUE(settings.GetFocusFrame()) << "the cell typing changes is framed";
    // first(4) leaves out the focus-frame getter, which is checked separately above.
    for (const Getter& on : std::span(switches).first(4))
        EXPECT_FALSE(on(settings));

    CGridCtrl display;
    // The display setup additionally makes the grid non-editable.
    ApplyDisplaySetup(display);
    EXPECT_FALSE(display.IsEditable());
    EXPECT_TRUE(display.GetFocusFrame());
    for (const Getter& on : std::span(switches).first(4))
        EXPECT_FALSE(on(display));
}

TEST(GridCtrlSwitches, TurningSelectionOffClearsIt)
{
    CGridCtrl grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    // SetSelectedCell marks (1,1) as selected; (0,1) gets its selected and read-only bits set
    // directly.
    EXPECT_TRUE(grid.SetSelectedCell(1, 1));
    grid.SetCellState(0, 1, GVIS_SELECTED | GVIS_READONLY);
    EXPECT_EQ(grid.GetCellState(1, 1), GVIS_SELECTED);
    // Turning selection off clears only the selected bit in every cell, keeping read-only, and
    // later selection requests are refused.
    grid.SetSelectionEnabled(false);
    EXPECT_EQ(grid.GetCellState(1, 1), 0u);
    EXPECT_EQ(grid.GetCellState(0, 1), GVIS_READONLY);
    EXPECT_FALSE(grid.SetSelectedCell(1, 1));
}

} // namespace
