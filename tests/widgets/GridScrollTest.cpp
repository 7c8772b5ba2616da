/*
 * Tests scrolling, hit-testing, keyboard navigation and column resizing on a grid larger than its
 * widget. SetUp gives each test a fresh grid that is shown and exposed before the test starts.
 * Wheel events are sent directly to the grid, and whether the grid accepts them shows if it
 * scrolled or leaves the event for a parent to scroll.
 */
#include "CGridCtrl.h"
#include "GridSetup.h"
#include "GridTestUtil.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A grid bigger than its widget: 20 x 8 cells of 60 x 20 under one fixed row
// and column, in 200 x 120 pixels.
class GridScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cells add up to 400 pixels of height (20 x 20) and 480 of width (8 x 60). Both
        // exceed the 200 x 120 widget, so both scroll bars are needed.
        grid.resize(200, 120);
        grid.SetRowCount(20);
        grid.SetColumnCount(8);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int r = 0; r < 20; ++r)
            grid.SetRowHeight(r, 20);
        for (int c = 0; c < 8; ++c)
            grid.SetColumnWidth(c, 60);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    int VisibleBars() const
    {
        int visible = 0;
        for (const QScrollBar* bar : grid.findChildren<QScrollBar*>())
            visible += bar->isVisible() ? 1 : 0;
        return visible;
    }

    // Sends a wheel event at a fixed point inside the grid with a vertical angle delta of dy; -120
    // is one notch downward. Returns whether the grid accepted the event.
    bool Wheel(int dy)
    {
        const QPointF at(100, 60);
        QWheelEvent event(at, grid.mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&grid, &event);
        return event.isAccepted();
    }

    CGridCtrl grid;
};

TEST_F(GridScrollTest, ScrollBarsAppearWhenNeededUnlessHidden)
{
    EXPECT_EQ(VisibleBars(), 2);
    // The visible vertical bar takes up width, so the viewport is narrower than the 200-pixel
    // widget.
    EXPECT_LT(grid.Geometry().ViewportWidth(), 200);
    grid.ShowScrollBars(false);
    EXPECT_EQ(VisibleBars(), 0);
    EXPECT_EQ(grid.Geometry().ViewportWidth(), 200);
    grid.ShowScrollBars(true);
    grid.resize(600, 500); // now everything fits
    EXPECT_EQ(VisibleBars(), 0);
}

TEST_F(GridScrollTest, WheelScrollsAndClicksHitTheScrolledCell)
{
    grid.ShowScrollBars(false);
    EXPECT_TRUE(Wheel(-120));
    const int scrolled = grid.Geometry().ScrollY();
    EXPECT_GT(scrolled, 0);
    int row = -1;
    int col = -1;
    ASSERT_TRUE(grid.GetCellAt(QPoint(70, 25), row, col));
    // The fixed row covers y 0 to 19, so y = 25 lies 5 pixels into the scrolled rows. For example,
    // with scrolled = 60 the row is 1 + 65 / 20 = 4. Column 0 ends at x 59, so x = 70 falls in
    // column 1.
    EXPECT_EQ(row, 1 + (scrolled + 5) / 20);
    EXPECT_EQ(col, 1);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(70, 25));
    EXPECT_EQ(grid.GetFocusRow(), row);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditor()->geometry().top(), grid.GetCellRect(row, 1).top());
    // Scrolling ends the edit rather than leaving the editor over another cell.
    EXPECT_TRUE(Wheel(-120));
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridScrollTest, WheelPassesOnWhenNothingScrolls)
{
    grid.resize(600, 500);
    // With everything fitting at 600 x 500 there is nothing to scroll, so the event is left
    // unaccepted for a parent to handle.
    EXPECT_FALSE(Wheel(-120)); // left for the form's scroll area
    EXPECT_EQ(grid.Geometry().ScrollY(), 0);
}

TEST_F(GridScrollTest, EditingAndArrowKeysBringTheCellIntoView)
{
    ASSERT_TRUE(grid.EditCell(15, 6));
    const QRect rect = grid.GetCellRect(15, 6);
    const QRect view(0, 0, grid.Geometry().ViewportWidth(), grid.Geometry().ViewportHeight());
    EXPECT_TRUE(view.contains(rect)) << rect.x() << "," << rect.y();
    grid.EndEditing(false);
    grid.setFocus();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    // Ten steps down from row 15 would reach row 25, but the focus stops at the last row, 19.
    EXPECT_EQ(grid.GetFocusRow(), 19);
    EXPECT_TRUE(view.contains(grid.GetCellRect(19, 6)));
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.GetFocusRow(), 1); // never onto the header row
}

TEST_F(GridScrollTest, HeaderEdgesResizeOnlyWhileResizingIsOn)
{
    // 60 + 60 - 1 = 119, the last pixel of column 1 in the header row. Dragging it 25 pixels to
    // the right should make the column 85 wide.
    const int edge = grid.GetColumnWidth(0) + grid.GetColumnWidth(1) - 1; // right edge of column 1
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(edge, 10));
    QTest::mouseMove(&grid, QPoint(edge + 25, 10));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(edge + 25, 10));
    EXPECT_EQ(grid.GetColumnWidth(1), 85);
    EXPECT_FALSE(grid.IsEditing());

    ApplySettingsSetup(grid);
    const int edge2 = grid.GetColumnWidth(0) + grid.GetColumnWidth(1) - 1;
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(edge2, 10));
    QTest::mouseMove(&grid, QPoint(edge2 + 25, 10));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(edge2 + 25, 10));
    // After ApplySettingsSetup the same drag must leave the width unchanged at 85.
    EXPECT_EQ(grid.GetColumnWidth(1), 85);
}

} // namespace
