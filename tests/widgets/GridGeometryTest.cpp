/*
 * Tests GridGeometry on its own, without a widget: how Stretch shares spare space among columns,
 * how FillWindow applies it to columns and rows, refusal of out-of-range positions and sizes, and
 * hit testing, scrolling and edge finding with fixed rows and columns. Each geometry is built with
 * uniform sizes, then fixed counts, then a viewport where hit tests need one.
 */
#include "GridGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// name becomes the test name; first is the first index stretched; client is the total that all
// sizes, stretched or not, should reach.
struct StretchCase
{
    const char* name;
    std::vector<int> sizes;
    int first;
    int client;
    std::vector<int> expected;
};

class StretchTest : public ::testing::TestWithParam<StretchCase>
{
};

TEST_P(StretchTest, SharesTheSpareSpace)
{
    const StretchCase& c = GetParam();
    std::vector<int> sizes = c.sizes;
    GridGeometry::Stretch(sizes, c.first, c.client);
    EXPECT_EQ(sizes, c.expected);
}

// The spare is client minus the sum of all sizes, divided over the stretched entries that are not
// zero, with the remainder added one pixel at a time from the first stretched index on. In
// ZeroMiddle, 103 - 100 = 3 over two non-zero columns gives 1 each, with the remainder of 1 going
// to column 0: 52, 0, 51. In NeverBelowOnePixel, 20 - 110 = -90 gives -45 each, so the 10 would
// fall to -35 and is held at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, StretchTest,
    ::testing::Values(
        StretchCase{"Wider", {50, 50, 50}, 0, 160, {54, 53, 53}},
        StretchCase{"Narrower", {50, 50, 50}, 0, 140, {46, 47, 47}},
        StretchCase{"ExactFit", {50, 50, 50}, 0, 150, {50, 50, 50}},
        StretchCase{"RemainderOfTwo", {50, 50, 50}, 0, 152, {51, 51, 50}},
        StretchCase{"NegativeRemainderOfTwo", {50, 50, 50}, 0, 148, {49, 49, 50}},
        // A zero-width column stays zero and its remainder pixel is lost.
        StretchCase{"ZeroFirstLosesPixel", {0, 50, 50}, 0, 103, {0, 51, 51}},
        StretchCase{"ZeroMiddle", {50, 0, 50}, 0, 103, {52, 0, 51}},
        StretchCase{"ZeroFirstNegative", {0, 50, 50}, 0, 97, {0, 49, 49}},
        StretchCase{"AllZero", {0, 0, 0}, 0, 100, {0, 0, 0}}, StretchCase{"Empty", {}, 0, 100, {}},
        // Fixed columns left out: they keep their size but count in the total.
        StretchCase{"FromFirstNonFixed", {40, 50, 50}, 1, 160, {40, 60, 60}},
        StretchCase{"FixedOnlyRange", {40}, 1, 160, {40}},
        // A column widened beforehand keeps its extra width.
        StretchCase{"WidenedKeepsExtra", {150, 50, 50, 50, 50}, 0, 400, {160, 60, 60, 60, 60}},
        // Far too wide: a shown column keeps one pixel rather than going negative.
        StretchCase{"NeverBelowOnePixel", {10, 100}, 0, 20, {1, 55}}),
    [](const ::testing::TestParamInfo<StretchCase>& info) { return info.param.name; });

// Fixed counts are set last because they are refused when above the row or column count.
GridGeometry MakeGeometry(int rows, int cols, int height, int width, int fixedRows = 0,
                          int fixedCols = 0)
{
    GridGeometry g;
    g.SetRowCount(rows, height);
    g.SetColumnCount(cols, width);
    g.SetFixedRowCount(fixedRows);
    g.SetFixedColumnCount(fixedCols);
    return g;
}

TEST(GridGeometryFill, ColumnsAndRowsFillTheClientArea)
{
    // The real-time view: 35 rows x 4 columns, columns 0 and 1 set narrow first.
    GridGeometry g = MakeGeometry(35, 4, 24, 80);
    g.SetColumnWidth(0, 45);
    g.SetColumnWidth(1, 55);
    g.FillWindow(609, 765, true);
    EXPECT_EQ(g.TotalWidth(), 609);
    EXPECT_EQ(g.TotalHeight(), 765);
    // spare 609 - 260 = 349 over 4 columns: 87 each, one more for the first.
    EXPECT_EQ(g.ColumnWidth(0), 45 + 88);
    EXPECT_EQ(g.ColumnWidth(1), 55 + 87);
    EXPECT_EQ(g.ColumnWidth(2), 80 + 87);
    EXPECT_EQ(g.ColumnWidth(3), 80 + 87);
    // 765 - 840 = -75 over 35 rows: -2 each, one less again for the first five.
    EXPECT_EQ(g.RowHeight(0), 21);
    EXPECT_EQ(g.RowHeight(4), 21);
    EXPECT_EQ(g.RowHeight(5), 22);
}

TEST(GridGeometryFill, WithoutFixedCellsKeepsHeaderSizes)
{
    GridGeometry g = MakeGeometry(3, 3, 20, 50, 1, 1);
    // With false only the non-fixed columns and rows stretch: 10 spare px over columns 1 and 2
    // gives 5 each, and 40 over rows 1 and 2 gives 20 each, while the headers keep 50 and 20.
    g.FillWindow(160, 100, false);
    EXPECT_EQ(g.ColumnWidth(0), 50);
    EXPECT_EQ(g.ColumnWidth(1), 55);
    EXPECT_EQ(g.ColumnWidth(2), 55);
    EXPECT_EQ(g.RowHeight(0), 20);
    EXPECT_EQ(g.RowHeight(1), 40);
    EXPECT_EQ(g.RowHeight(2), 40);

    GridGeometry all = MakeGeometry(3, 3, 20, 50, 1, 1);
    // With true the headers stretch too: rows get 40 / 3 = 13 each, plus the remainder of 1 for
    // row 0, so 34.
    all.FillWindow(160, 100, true);
    EXPECT_EQ(all.ColumnWidth(0), 54);
    EXPECT_EQ(all.RowHeight(0), 34);
}

TEST(GridGeometryFill, ZeroWidthColumnStaysZeroThroughAllPasses)
{
    GridGeometry g = MakeGeometry(2, 3, 20, 50);
    g.SetColumnWidth(0, 0);
    // The 3 spare px go only to the two shown columns, 1 each; the remainder pixel is assigned to
    // column 0 and is lost.
    g.FillWindow(103, 40, true);
    EXPECT_EQ(g.ColumnWidth(0), 0);
    EXPECT_EQ(g.ColumnWidth(1), 51);
    EXPECT_EQ(g.ColumnWidth(2), 51);
}

TEST(GridGeometry, RefusesOutsideTheGridAndNegativeSizes)
{
    GridGeometry g = MakeGeometry(2, 3, 20, 50);
    EXPECT_FALSE(g.SetColumnWidth(3, 10));
    EXPECT_FALSE(g.SetColumnWidth(-1, 10));
    EXPECT_FALSE(g.SetColumnWidth(0, -1));
    EXPECT_FALSE(g.SetRowHeight(2, 10));
    EXPECT_FALSE(g.SetRowHeight(0, -5));
    // A fixed count of 3 is above the 2 rows.
    EXPECT_FALSE(g.SetFixedRowCount(3));
    EXPECT_FALSE(g.SetFixedColumnCount(-1));
    EXPECT_FALSE(g.SetRowCount(-1, 20));
    EXPECT_EQ(g.ColumnWidth(3), -1);
    EXPECT_EQ(g.RowHeight(-1), -1);
    // The totals stay at 3 x 50 and 2 x 20: no refused call changed anything.
    EXPECT_EQ(g.TotalWidth(), 150);
    EXPECT_EQ(g.TotalHeight(), 40);
    EXPECT_EQ(g.CellRect(2, 0), GridRect{});
}

TEST(GridGeometry, ShrinkingTheGridShrinksTheFixedCounts)
{
    GridGeometry g = MakeGeometry(3, 3, 20, 50, 2, 2);
    // Shrinking below a fixed count lowers that count to the new size.
    g.SetRowCount(1, 20);
    g.SetColumnCount(0, 50);
    EXPECT_EQ(g.FixedRowCount(), 1);
    EXPECT_EQ(g.FixedColumnCount(), 0);
}

struct HitCase
{
    int x, y;
    bool hit;
    int row, col;
};

TEST(GridGeometryHit, CellAtWithoutScrolling)
{
    GridGeometry g = MakeGeometry(3, 3, 20, 50, 1, 1);
    // Column 1 has zero width, so column 2 starts at x = 50, right after column 0.
    g.SetColumnWidth(1, 0); // a hidden column is never hit
    g.SetViewport(200, 100);
    const HitCase cases[] = {
        {0, 0, true, 0, 0},     {49, 19, true, 0, 0},  {50, 0, true, 0, 2},  {99, 59, true, 2, 2},
        {100, 10, false, 0, 0}, {10, 60, false, 0, 0}, {-1, 5, false, 0, 0}, {5, -1, false, 0, 0},
    };
    for (const HitCase& c : cases) {
        int row = -1;
        int col = -1;
        EXPECT_EQ(g.CellAt(c.x, c.y, row, col), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
            EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        }
    }
}

TEST(GridGeometryHit, ScrolledCellsSlideUnderTheFixedOnes)
{
    // 1 fixed row and column, 10 x 10 cells of 50 x 20 in a 200 x 100 viewport.
    GridGeometry g = MakeGeometry(10, 10, 20, 50, 1, 1);
    g.SetViewport(200, 100);
    // A content area of 500 x 200 in a 200 x 100 viewport scrolls at most 300 across and 100 down.
    EXPECT_EQ(g.MaxScrollX(), 300);
    EXPECT_EQ(g.MaxScrollY(), 100);
    // At scroll (60, 30), column 1's x of 50 becomes -10 and row 1's y of 20 becomes -10; the
    // fixed row keeps y 0 but still scrolls across, so column 3 moves from 150 to 90.
    g.SetScroll(60, 30);
    EXPECT_EQ(g.CellRect(0, 0), (GridRect{0, 0, 50, 20}));
    EXPECT_EQ(g.CellRect(1, 1), (GridRect{-10, -10, 50, 20}));
    EXPECT_EQ(g.CellRect(0, 3), (GridRect{90, 0, 50, 20}));
    int row = -1;
    int col = -1;
    // 55 + 60 = 115 lies in column 2 (100..149), and 25 + 30 = 55 lies in row 2 (40..59).
    ASSERT_TRUE(g.CellAt(55, 25, row, col)); // just right of and below the fixed cells
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 2);
    ASSERT_TRUE(g.CellAt(45, 25, row, col)); // the fixed column hides column 1
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 0);
    g.SetScroll(1000, -5); // clamped
    EXPECT_EQ(g.ScrollX(), 300);
    EXPECT_EQ(g.ScrollY(), 0);
}

TEST(GridGeometryHit, EnsureVisibleScrollsTheLeastNeeded)
{
    GridGeometry g = MakeGeometry(10, 10, 20, 50, 1, 1);
    g.SetViewport(200, 100);
    g.EnsureVisible(7, 1); // rows 1..7 are 140 px under a 20 px header in 100 px
    EXPECT_EQ(g.ScrollY(), 140 - 80);
    EXPECT_EQ(g.ScrollX(), 0);
    // Row 1 at y 20 now lies under the header, so y scrolls back to 0; column 9 ends at x 500, so
    // x scrolls to 500 - 200 = 300.
    g.EnsureVisible(1, 9);
    EXPECT_EQ(g.ScrollY(), 0);
    EXPECT_EQ(g.ScrollX(), 450 - 150);
    g.EnsureVisible(0, 0); // fixed cells are always shown
    EXPECT_EQ(g.ScrollX(), 300);
}

TEST(GridGeometryHit, EdgesForResizing)
{
    GridGeometry g = MakeGeometry(3, 3, 20, 50, 1, 1);
    g.SetViewport(200, 100);
    // x = 50 is column 0's right edge, 97 is 3 px left of column 1's edge at 100, and 75 is 25 px
    // from any edge; for rows, 41 is 1 px below row 1's edge at 40.
    EXPECT_EQ(g.ColumnEdgeAt(50, 3), 0);
    EXPECT_EQ(g.ColumnEdgeAt(97, 3), 1);
    EXPECT_EQ(g.ColumnEdgeAt(75, 3), -1);
    EXPECT_EQ(g.RowEdgeAt(41, 3), 1);
    EXPECT_EQ(g.RowEdgeAt(30, 3), -1);
}

} // namespace
