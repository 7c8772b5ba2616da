/*
 * Paints a grid widget in four regions: the scrolling body, the header rows, the header columns,
 * and the corner where they meet. Each region is clipped to its own part of the viewport and to
 * the dirty rectangle. PaintGrid fills the area beyond the last cell and builds one paint context
 * (font metrics, selection colour, font generation). It hands that context to PaintRegion for each
 * region; PaintRegion asks each visible cell to draw itself, then draws the region's grid lines in
 * one batch, plus a light raised edge on headers. The caller's lines vector is cleared and reused
 * as scratch by each step. Last come the outer table border and, while the grid has the focus and
 * is not editing, the focus frame.
 */
#include "GridPaint.h"

#include "CGridCtrl.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {
const QColor kBeyondCells(232, 232, 232);
const QColor kSelection(204, 228, 247);

// Pens built once: a repaint sets them without allocating.
const QPen& BodyLinePen()
{
    // Width 0 is Qt's cosmetic pen: one device pixel wide whatever the painter's transform.
    static const QPen pen(QColor(208, 208, 208), 0);
    return pen;
}

const QPen& HeaderLinePen()
{
    static const QPen pen(QColor(160, 160, 160), 0);
    return pen;
}

const QPen& HighlightPen()
{
    static const QPen pen(QColor(250, 250, 250), 0);
    return pen;
}

const QPen& FocusPen()
{
    static const QPen pen(QColor(0, 0, 0), 0);
    return pen;
}

// One block of cells that scrolls (or stays) together.
struct Region
{
    // For example, row0 0 and row1 2 cover rows 0 and 1; when row0 equals row1 the region is empty
    // and PaintRegion returns at once.
    int row0, row1, col0, col1; // half-open ranges
    QRect clip;                 // where the block may paint
    bool fixed;                 // header cells
};

// Sums the sizes of items first to last-1 through the member pointer, so one loop serves both
// column widths and row heights; first >= last gives 0.
int Span(int first, int last, int (GridGeometry::*size)(int) const, const GridGeometry& g)
{
    int total = 0;
    for (int i = first; i < last; ++i)
        total += (g.*size)(i);
    return total;
}

void PaintRegion(const CGridCtrl& grid, QPainter& p, const QRect& dirty, const Region& region,
                 GridPaintContext& ctx, std::vector<QLine>& lines)
{
    // Nothing is painted when the region's clip misses the dirty rectangle or its row or column
    // range is empty.
    const QRect area = region.clip & dirty;
    if (area.isEmpty() || region.row0 >= region.row1 || region.col0 >= region.col1)
        return;
    const GridGeometry& g = grid.Geometry();
    const int fixedRows = g.FixedRowCount();
    const int fixedCols = g.FixedColumnCount();
    const bool tracking = grid.GetHeaderTracking();
    const int focusRow = grid.GetFocusRow();
    const int focusCol = grid.GetFocusColumn();
    const bool editable = grid.IsEditable();
    // Clipping to the region keeps a partly scrolled body cell from painting over the headers, and
    // a header from painting outside its strip.
    p.setClipRect(area);

    // The region's pixel box starts at its first column and row; right and bottom add the spans,
    // so columns 50 and 60 wide starting at x 100 give right 210.
    const int left = g.ColumnX(region.col0);
    const int top = g.RowY(region.row0);
    const int right = left + Span(region.col0, region.col1, &GridGeometry::ColumnWidth, g);
    const int bottom = top + Span(region.row0, region.row1, &GridGeometry::RowHeight, g);

    int y = top;
    // Rows wholly above the dirty area are not drawn but still advance y; the loop stops once y
    // passes the area's bottom. Rows of height 0 are never drawn.
    for (int r = region.row0; r < region.row1 && y <= area.bottom(); ++r) {
        const int h = g.RowHeight(r);
        if (h > 0 && y + h > area.top()) {
            int x = left;
            for (int c = region.col0; c < region.col1 && x <= area.right(); ++c) {
                const int w = g.ColumnWidth(c);
                if (w > 0 && x + w > area.left()) {
                    const CGridCellBase& cell = *grid.GetCell(r, c);
                    // One of four default cells, chosen by whether the row and the column are
                    // fixed.
                    ctx.defaults = &grid.GetDefaultCell(r < fixedRows, c < fixedCols);
                    // Only body cells can show as editable, and only while the grid is editable
                    // and the cell is not read-only.
                    ctx.editable = editable && !region.fixed && !cell.IsReadOnly();
                    // With header tracking on, a column header (fixed row, scrolling column) in
                    // the focus column, or a row header in the focus row, is drawn as tracked.
                    ctx.tracked = region.fixed && tracking &&
                                  ((r < fixedRows && c >= fixedCols && c == focusCol) ||
                                   (c < fixedCols && r >= fixedRows && r == focusRow));
                    cell.Draw(p, QRect(x, y, w, h), ctx);
                }
                x += w;
            }
        }
        y += h;
    }

    // Grid lines along the right and bottom edge of every cell.
    lines.clear();
    // Each vertical line sits on the last pixel of its column: with left 100 and a 50-pixel column
    // it lands at x 149. Lines outside the dirty area are not added.
    for (int c = region.col0, x = left; c < region.col1; ++c) {
        x += g.ColumnWidth(c);
        if (x - 1 >= area.left() && x - 1 <= area.right())
            lines.emplace_back(x - 1, top, x - 1, bottom - 1);
    }
    for (int r = region.row0, yy = top; r < region.row1; ++r) {
        yy += g.RowHeight(r);
        if (yy - 1 >= area.top() && yy - 1 <= area.bottom())
            lines.emplace_back(left, yy - 1, right - 1, yy - 1);
    }
    p.setPen(region.fixed ? HeaderLinePen() : BodyLinePen());
    p.drawLines(lines.data(), static_cast<int>(lines.size()));

    // Columns or rows 2 pixels or less in size get no highlight edge.
    if (region.fixed) {
        // A light edge on the top and left of header cells: a raised look.
        lines.clear();
        for (int c = region.col0, x = left; c < region.col1; ++c) {
            if (g.ColumnWidth(c) > 2)
                lines.emplace_back(x + 1, top + 1, x + 1, bottom - 2);
            x += g.ColumnWidth(c);
        }
        for (int r = region.row0, yy = top; r < region.row1; ++r) {
            if (g.RowHeight(r) > 2)
                lines.emplace_back(left + 1, yy + 1, right - 2, yy + 1);
            yy += g.RowHeight(r);
        }
        p.setPen(HighlightPen());
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    ctx.penColour = QColor(); // the pen is no longer the text colour
}
} // namespace

void PaintGrid(const CGridCtrl& grid, QPainter& p, const QRect& dirty, std::vector<QLine>& lines)
{
    const GridGeometry& g = grid.Geometry();
    const QRect view(0, 0, g.ViewportWidth(), g.ViewportHeight());
    const int rows = g.RowCount();
    const int cols = g.ColumnCount();
    const int fixedRows = g.FixedRowCount();
    const int fixedCols = g.FixedColumnCount();
    // Header sizes are capped at the viewport so the body clip widths and heights below never go
    // negative.
    const int fixedW = std::min(g.FixedWidth(), view.width());
    const int fixedH = std::min(g.FixedHeight(), view.height());

    // The right and bottom edge of the cells, and the plain area beyond them.
    const int right = std::min(cols > fixedCols ? g.ColumnX(cols) : g.FixedWidth(), view.width());
    // With no body rows the cells end at the header height; the same holds for columns on the
    // right edge. Either edge is capped at the viewport.
    const int bottom = std::min(rows > fixedRows ? g.RowY(rows) : g.FixedHeight(), view.height());
    // The right strip takes the full height; the bottom strip stops at right, so the corner beyond
    // both is filled once.
    p.fillRect(QRect(right, 0, view.width() - right, view.height()) & dirty, kBeyondCells);
    p.fillRect(QRect(0, bottom, right, view.height() - bottom) & dirty, kBeyondCells);
    // With no visible cell width or height there are no cells, lines or frame to draw.
    if (right <= 0 || bottom <= 0)
        return;

    const QFontMetrics metrics = grid.fontMetrics();
    GridPaintContext ctx;
    ctx.metrics = &metrics;
    ctx.selectionColour = kSelection;
    ctx.fontGeneration = grid.FontGeneration();

    // Split at fixedW and fixedH, the four clip rectangles tile the viewport without overlapping.
    const Region regions[] = {
        {fixedRows, rows, fixedCols, cols,
         QRect(fixedW, fixedH, view.width() - fixedW, view.height() - fixedH), false},
        {0, fixedRows, fixedCols, cols, QRect(fixedW, 0, view.width() - fixedW, fixedH), true},
        {fixedRows, rows, 0, fixedCols, QRect(0, fixedH, fixedW, view.height() - fixedH), true},
        {0, fixedRows, 0, fixedCols, QRect(0, 0, fixedW, fixedH), true},
    };
    for (const Region& region : regions)
        PaintRegion(grid, p, dirty, region, ctx, lines);

    // PaintRegion leaves the clip set to the last region, so the border needs the whole view
    // again.
    p.setClipRect(view & dirty);
    // The outer edge of the table, like a thin window border.
    p.setPen(HeaderLinePen());
    p.drawLine(0, 0, right - 1, 0);
    p.drawLine(0, 0, 0, bottom - 1);
    p.drawLine(right - 1, 0, right - 1, bottom - 1);
    p.drawLine(0, bottom - 1, right - 1, bottom - 1);

    const QRect focus = grid.GetCellRect(grid.GetFocusRow(), grid.GetFocusColumn());
    // The frame is left out while an editor is open on the cell and for cells 2 pixels or less in
    // width or height.
    if (grid.GetFocusFrame() && grid.hasFocus() && !grid.IsEditing() && focus.width() > 2 &&
        focus.height() > 2) {
        // Clipped to the body, so a focus cell scrolled under the headers does not draw across
        // them.
        p.setClipRect(QRect(fixedW, fixedH, view.width() - fixedW, view.height() - fixedH) & dirty);
        p.setPen(FocusPen());
        p.setBrush(Qt::NoBrush);
        // Shrinking by 2 puts the frame's right and bottom sides one pixel inside the grid lines:
        // a cell at x 100 and 50 wide gets its frame side at 148, its grid line at 149.
        p.drawRect(focus.adjusted(0, 0, -2, -2));
    }
}
