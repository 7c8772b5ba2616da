/*
 * Keeps the grid's layout as two vectors of sizes plus fixed counts, a viewport and a scroll
 * offset, and answers each position question by summing sizes. Fixed rows and columns sit at their
 * plain summed offset, while the others are shifted back by the scroll offset, so ColumnX,
 * CellRect and the hit tests share one rule. Each setter of a size, a count or the viewport ends
 * in ClampScroll, which keeps the offset within 0..MaxScroll without callers re-clamping.
 */
#include "GridGeometry.h"

#include <algorithm>
#include <cstdlib>

bool GridGeometry::SetRowCount(int count, int newHeight)
{
    if (count < 0)
        return false;
    // Existing heights are kept and only added rows get newHeight, with a negative newHeight taken
    // as zero.
    m_heights.resize(static_cast<size_t>(count), std::max(newHeight, 0));
    m_fixedRows = std::min(m_fixedRows, count);
    ClampScroll();
    return true;
}

bool GridGeometry::SetColumnCount(int count, int newWidth)
{
    if (count < 0)
        return false;
    m_widths.resize(static_cast<size_t>(count), std::max(newWidth, 0));
    m_fixedCols = std::min(m_fixedCols, count);
    ClampScroll();
    return true;
}

bool GridGeometry::SetFixedRowCount(int count)
{
    // A count equal to RowCount is accepted, which leaves every row fixed and nothing to scroll
    // vertically.
    if (count < 0 || count > RowCount())
        return false;
    m_fixedRows = count;
    ClampScroll();
    return true;
}

bool GridGeometry::SetFixedColumnCount(int count)
{
    if (count < 0 || count > ColumnCount())
        return false;
    m_fixedCols = count;
    ClampScroll();
    return true;
}

int GridGeometry::RowHeight(int row) const
{
    return row >= 0 && row < RowCount() ? m_heights[static_cast<size_t>(row)] : -1;
}

int GridGeometry::ColumnWidth(int col) const
{
    return col >= 0 && col < ColumnCount() ? m_widths[static_cast<size_t>(col)] : -1;
}

bool GridGeometry::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount() || height < 0)
        return false;
    m_heights[static_cast<size_t>(row)] = height;
    ClampScroll();
    return true;
}

bool GridGeometry::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= ColumnCount() || width < 0)
        return false;
    m_widths[static_cast<size_t>(col)] = width;
    ClampScroll();
    return true;
}

// Half-open range with no bounds check: callers pass ranges inside the vector, and first >= last
// yields zero.
int GridGeometry::Sum(const std::vector<int>& sizes, int first, int last)
{
    int total = 0;
    for (int i = first; i < last; ++i)
        total += sizes[static_cast<size_t>(i)];
    return total;
}

int GridGeometry::TotalWidth() const
{
    return Sum(m_widths, 0, ColumnCount());
}

int GridGeometry::TotalHeight() const
{
    return Sum(m_heights, 0, RowCount());
}

int GridGeometry::FixedWidth() const
{
    return Sum(m_widths, 0, m_fixedCols);
}

int GridGeometry::FixedHeight() const
{
    return Sum(m_heights, 0, m_fixedRows);
}

void GridGeometry::Stretch(std::vector<int>& sizes, int first, int client)
{
    const int count = static_cast<int>(sizes.size());
    first = std::max(first, 0);
    int n = 0;
    for (int i = first; i < count; ++i) {
        if (sizes[static_cast<size_t>(i)] > 0)
            ++n;
    }
    if (n == 0)
        return;
    // Spare is measured against all sizes, fixed ones included, though only sizes from first on
    // change.
    const int spare = client - Sum(sizes, 0, count);
    // Example: {30,30} to client 55 gives spare -5, share -2, remainder 1, so the sizes become 27
    // and 28. {10,20,0,30} to 65 gives spare 5, share 1, remainder 2, so they become {12,22,0,31}.
    const int share = spare / n; // truncates toward zero
    const int remainder = std::abs(spare) % n;
    for (int i = first; i < count; ++i) {
        int& size = sizes[static_cast<size_t>(i)];
        if (size <= 0)
            continue;
        if (i - first < remainder)
            size += spare > 0 ? 1 : -1;
        // A column that was shown stays shown, however small the window.
        size = std::max(size + share, 1);
    }
}

void GridGeometry::FillWindow(int clientWidth, int clientHeight, bool includeFixed)
{
    const int firstCol = includeFixed ? 0 : m_fixedCols;
    const int firstRow = includeFixed ? 0 : m_fixedRows;
    Stretch(m_widths, firstCol, clientWidth);
    Stretch(m_heights, firstRow, clientHeight);
    // The second column pass starts from what the first left; where the first filled the width
    // exactly, spare is zero and it changes nothing.
    Stretch(m_widths, firstCol, clientWidth);
    ClampScroll();
}

void GridGeometry::SetViewport(int width, int height)
{
    m_viewW = std::max(width, 0);
    m_viewH = std::max(height, 0);
    ClampScroll();
}

int GridGeometry::MaxScrollX() const
{
    // Whole width against whole viewport equals the scrolling part's width minus the room beside
    // the fixed columns, e.g. total 500, viewport 300: at most 200.
    return std::max(TotalWidth() - m_viewW, 0);
}

int GridGeometry::MaxScrollY() const
{
    return std::max(TotalHeight() - m_viewH, 0);
}

void GridGeometry::SetScroll(int x, int y)
{
    m_scrollX = x;
    m_scrollY = y;
    ClampScroll();
}

void GridGeometry::ClampScroll()
{
    m_scrollX = std::clamp(m_scrollX, 0, MaxScrollX());
    m_scrollY = std::clamp(m_scrollY, 0, MaxScrollY());
}

void GridGeometry::EnsureVisible(int row, int col)
{
    int x = m_scrollX;
    int y = m_scrollY;
    // Fixed columns and indices outside the grid leave x alone. Example: left 200, width 50, room
    // 100, scroll 0: the right edge 250 passes 100, so x = min(200, 150) = 150. A width of 150
    // gives min(200, 250) = 200, showing the left edge.
    if (col >= m_fixedCols && col < ColumnCount()) {
        const int left = Sum(m_widths, m_fixedCols, col); // offset inside the scrolling part
        const int room = m_viewW - FixedWidth();
        if (left < x)
            x = left;
        else if (left + ColumnWidth(col) > x + room)
            x = std::min(left, left + ColumnWidth(col) - room);
    }
    if (row >= m_fixedRows && row < RowCount()) {
        const int top = Sum(m_heights, m_fixedRows, row);
        const int room = m_viewH - FixedHeight();
        if (top < y)
            y = top;
        else if (top + RowHeight(row) > y + room)
            y = std::min(top, top + RowHeight(row) - room);
    }
    SetScroll(x, y);
}

int GridGeometry::ColumnX(int col) const
{
    // The clamp lets col == ColumnCount give the grid's right edge.
    const int x = Sum(m_widths, 0, std::clamp(col, 0, ColumnCount()));
    return col >= m_fixedCols ? x - m_scrollX : x;
}

int GridGeometry::RowY(int row) const
{
    const int y = Sum(m_heights, 0, std::clamp(row, 0, RowCount()));
    return row >= m_fixedRows ? y - m_scrollY : y;
}

GridRect GridGeometry::CellRect(int row, int col) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColumnCount())
        return {};
    return {ColumnX(col), RowY(row), ColumnWidth(col), RowHeight(row)};
}

int GridGeometry::ColumnAt(int x) const
{
    if (x < 0)
        return -1;
    int left = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (c == m_fixedCols)
            left -= m_scrollX; // scrolled columns slide under the fixed ones
        const int w = m_widths[static_cast<size_t>(c)];
        if (x >= left && x < left + w && (c < m_fixedCols || x >= FixedWidth()))
            return c;
        left += w;
    }
    return -1;
}

int GridGeometry::RowAt(int y) const
{
    if (y < 0)
        return -1;
    int top = 0;
    for (int r = 0; r < RowCount(); ++r) {
        if (r == m_fixedRows)
            top -= m_scrollY;
        const int h = m_heights[static_cast<size_t>(r)];
        if (y >= top && y < top + h && (r < m_fixedRows || y >= FixedHeight()))
            return r;
        top += h;
    }
    return -1;
}

bool GridGeometry::CellAt(int x, int y, int& row, int& col) const
{
    // Points at or past the viewport edge miss even where a column extends further; negative
    // points are refused by RowAt and ColumnAt.
    if (x >= m_viewW || y >= m_viewH)
        return false;
    const int r = RowAt(y);
    const int c = ColumnAt(x);
    if (r < 0 || c < 0)
        return false;
    row = r;
    col = c;
    return true;
}

int GridGeometry::ColumnEdgeAt(int x, int slop) const
{
    for (int c = 0; c < ColumnCount(); ++c) {
        const int right = ColumnX(c) + ColumnWidth(c);
        if (c >= m_fixedCols && right <= FixedWidth())
            continue; // scrolled away under the fixed columns
        // Columns are tried from the left, so when two edges lie within slop, e.g. a column
        // narrower than 2 * slop, the left one wins.
        if (std::abs(x - right) <= slop)
            return c;
    }
    return -1;
}

int GridGeometry::RowEdgeAt(int y, int slop) const
{
    for (int r = 0; r < RowCount(); ++r) {
        const int bottom = RowY(r) + RowHeight(r);
        if (r >= m_fixedRows && bottom <= FixedHeight())
            continue;
        if (std::abs(y - bottom) <= slop)
            return r;
    }
    return -1;
}
