#pragma once

#include <vector>

// A rectangle in the grid window's client coordinates.
struct GridRect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const GridRect&) const = default;
};

// The layout of a table grid: column widths, row heights, the fixed header rows
// and columns, and the scroll offset of the part that scrolls. Plain integers,
// no window: the grid widget asks it where things are.
//
// The first FixedRowCount() rows and FixedColumnCount() columns stay in place;
// the others move by the scroll offset (pixels) and are clipped to the area
// beside and below the fixed cells.
class GridGeometry
{
public:
    int RowCount() const { return static_cast<int>(m_heights.size()); }
    int ColumnCount() const { return static_cast<int>(m_widths.size()); }

    // Adds or removes rows (columns) at the end; new ones get the given size.
    // The fixed counts shrink with the grid. A negative count is refused.
    bool SetRowCount(int count, int newHeight);
    bool SetColumnCount(int count, int newWidth);

    int FixedRowCount() const { return m_fixedRows; }
    int FixedColumnCount() const { return m_fixedCols; }
    // Refused for a negative count or one above the row (column) count.
    bool SetFixedRowCount(int count);
    bool SetFixedColumnCount(int count);

    // -1 outside the grid.
    int RowHeight(int row) const;
    int ColumnWidth(int col) const;
    // Refused outside the grid or for a negative size.
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);

    int TotalWidth() const;
    int TotalHeight() const;
    int FixedWidth() const;
    int FixedHeight() const;

    // Stretches the columns, then the rows, then the columns again so that they
    // fill a client area of the given size exactly (see Stretch). With
    // includeFixed false the fixed rows and columns keep their sizes.
    void FillWindow(int clientWidth, int clientHeight, bool includeFixed);

    // One stretch pass over sizes[first..]: the columns of non-zero size (n of
    // them) each get (client - total of all sizes) / n, truncated toward zero;
    // the remainder |spare| mod n goes one pixel each to the first columns of
    // the range (added when spare > 0, taken away otherwise), where a zero-size
    // column keeps its zero and its pixel is lost. No counted column shrinks
    // below one pixel.
    static void Stretch(std::vector<int>& sizes, int first, int client);

    // Scrolling. The viewport is the client area the cells are shown in.
    void SetViewport(int width, int height);
    int ViewportWidth() const { return m_viewW; }
    int ViewportHeight() const { return m_viewH; }
    int MaxScrollX() const;
    int MaxScrollY() const;
    int ScrollX() const { return m_scrollX; }
    int ScrollY() const { return m_scrollY; }
    // Clamped to 0..MaxScroll.
    void SetScroll(int x, int y);
    // Scrolls the least needed to show the whole cell (as much as fits).
    void EnsureVisible(int row, int col);

    // Client x of a column's left edge (y of a row's top edge), scroll applied.
    int ColumnX(int col) const;
    int RowY(int row) const;
    // The cell's rectangle in client coordinates; empty outside the grid.
    GridRect CellRect(int row, int col) const;
    // The visible cell under a client point; false when there is none.
    bool CellAt(int x, int y, int& row, int& col) const;
    // The column whose right edge (row whose bottom edge) lies within slop
    // pixels of a client coordinate, or -1. Used for resizing by mouse.
    int ColumnEdgeAt(int x, int slop) const;
    int RowEdgeAt(int y, int slop) const;

private:
    static int Sum(const std::vector<int>& sizes, int first, int last);
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    void ClampScroll();

    std::vector<int> m_widths;
    std::vector<int> m_heights;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_viewW = 0;
    int m_viewH = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
};
