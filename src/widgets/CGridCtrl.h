#pragma once

#include "CGridCellBase.h"
#include "CGridDefaultCell.h"
#include "GridDefs.h"
#include "GridGeometry.h"

#include <QLine>
#include <QWidget>

#include <memory>
#include <vector>

class CGridCellCombo;
class GridInPlaceEdit;
class GridInputHandler;
class GridScrollBars;

// The table grid of every form: a self-drawn widget showing rows and columns of
// text cells, with optional fixed header rows and columns, per-cell colours and
// state flags, and in-place editing (plain, digits-only and combo cells).
//
// Rows and columns count from 0. Every operation given a position outside the
// grid refuses it (false, -1, an empty text, an invalid colour or nullptr) and
// changes nothing. Setters schedule a repaint; Redraw() repaints everything.
//
// Editing: a click (or double click) on an editable cell opens its editor, as
// do Enter, F2 or typing a character on the focus cell. Enter and Tab keep the
// edit, Esc restores the old text; losing the focus, or any mouse press outside
// the editor, keeps it before that press is handled, so a button's clicked
// handler reads the edited text. A cell is editable when the grid is editable,
// the cell is not fixed and its read-only flag (GVIS_READONLY) is clear.
class CGridCtrl : public QWidget
{
    Q_OBJECT

public:
    // An empty grid: no rows, no columns, nothing fixed.
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // --- Size and structure -------------------------------------------------
    int GetRowCount() const { return m_geometry.RowCount(); }
    int GetColumnCount() const { return m_geometry.ColumnCount(); }
    // Add or remove rows (columns) at the end; new cells are CGridCell with the
    // format of the ordinary default cell (GRID_FMT_DEFAULT unless changed),
    // new rows (columns) get the default height (width).
    bool SetRowCount(int count);
    bool SetColumnCount(int count);
    int GetFixedRowCount() const { return m_geometry.FixedRowCount(); }
    int GetFixedColumnCount() const { return m_geometry.FixedColumnCount(); }
    // The first count rows (columns) become header cells; the grid grows to
    // count rows (columns) if it has fewer.
    bool SetFixedRowCount(int count);
    bool SetFixedColumnCount(int count);

    // Adds a column at the end (first a row, if the grid has none), puts the
    // heading into row 0, gives the column's cells the format and sizes the
    // column to the heading. Returns the new column's index, -1 on failure.
    int AppendColumn(const QString& heading, unsigned format = GRID_FMT_DEFAULT);
    // Adds a row at the end (first a column, if the grid has none), puts the
    // heading into column 0 and sizes the row to it (default height when
    // empty). Returns the new row's index, -1 on failure.
    int AppendRow(const QString& heading);

    // Sizes in pixels; -1 outside the grid. Negative sizes are refused.
    bool SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const { return m_geometry.ColumnWidth(col); }
    bool SetRowHeight(int row, int height);
    int GetRowHeight(int row) const { return m_geometry.RowHeight(row); }
    // The sizes a new column and row get, from the grid's font.
    int DefaultColumnWidth() const;
    int DefaultRowHeight() const;

    // Stretches columns and rows so that they fill the widget exactly (set the
    // widget's geometry first). With includeFixed false the header rows and
    // columns keep their sizes. Every stretched column gets the same share, so
    // a column widened beforehand keeps its extra width.
    void FillWindow(bool includeFixed = true);

    // --- Look and switches ---------------------------------------------------
    // Background of ordinary cells that have no colour of their own.
    void SetDefaultBackColour(const QColor& colour);
    QColor GetDefaultBackColour() const;
    // The default cell for a position kind (fixedRow/fixedCol: in a header row
    // and/or column). Its colours apply to cells without their own; the
    // ordinary one's format is the format of new cells.
    CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol);
    const CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol) const;

    // Switches, all on for a new grid. Turning editing off closes an open
    // editor (keeping its text); turning selection off clears the selection.
    void SetEditable(bool on);
    bool IsEditable() const { return m_editable; }
    void SetSelectionEnabled(bool on);
    bool IsSelectionEnabled() const { return m_selectionEnabled; }
    void SetRowResize(bool on) { m_rowResize = on; }
    bool GetRowResize() const { return m_rowResize; }
    void SetColumnResize(bool on) { m_columnResize = on; }
    bool GetColumnResize() const { return m_columnResize; }
    // Header cells of the focus cell's row and column are shaded.
    void SetHeaderTracking(bool on);
    bool GetHeaderTracking() const { return m_headerTracking; }
    // A frame is drawn round the focus cell while the grid has the focus.
    void SetFocusFrame(bool on);
    bool GetFocusFrame() const { return m_focusFrame; }
    // Scroll bars appear when the cells do not fit (default); off hides both
    // for good. The mouse wheel scrolls either way.
    void ShowScrollBars(bool show);
    bool ScrollBarsShown() const { return m_showScrollBars; }

    // --- Cells ----------------------------------------------------------------
    CGridCellBase* GetCell(int row, int col) const;
    // The cell if it is a combo cell, else nullptr.
    CGridCellCombo* GetComboCell(int row, int col) const;
    // Replaces the cell by a new one of the class, keeping text, format,
    // colours and state. Refused outside the grid or for an unknown type.
    bool SetCellType(int row, int col, GridCellType type);

    bool SetCellText(int row, int col, const QString& text);
    QString GetCellText(int row, int col) const;
    bool SetCellFormat(int row, int col, unsigned format);
    unsigned GetCellFormat(int row, int col) const;
    // An invalid colour unsets the cell's own colour.
    bool SetCellBackColour(int row, int col, const QColor& colour);
    QColor GetCellBackColour(int row, int col) const;
    bool SetCellTextColour(int row, int col, const QColor& colour);
    QColor GetCellTextColour(int row, int col) const;
    // Flags GVIS_*; 0 outside the grid.
    bool SetCellState(int row, int col, unsigned state);
    unsigned GetCellState(int row, int col) const;

    bool IsCellFixed(int row, int col) const;
    bool IsCellEditable(int row, int col) const;

    // Schedules a repaint of the whole grid.
    void Redraw();

    // --- Focus cell and editing ------------------------------------------------
    // (-1, -1) clears it; a fixed cell is refused.
    bool SetFocusCell(int row, int col);
    int GetFocusRow() const { return m_focusRow; }
    int GetFocusColumn() const { return m_focusCol; }
    // Opens the cell's editor; false when the cell is not editable. With
    // firstChar the editor starts with that typed character instead of the text.
    bool EditCell(int row, int col, QChar firstChar = QChar());
    bool IsEditing() const;
    // The open editor widget, or nullptr.
    QWidget* GetEditor() const;
    // Ends an open edit: keep stores the editor's text, else the cell is unchanged.
    void EndEditing(bool keep = true);
    // The selected cell (GVIS_SELECTED), while selection is enabled; (-1, -1) clears.
    bool SetSelectedCell(int row, int col);
    int GetSelectedRow() const { return m_selRow; }
    int GetSelectedColumn() const { return m_selCol; }

    // --- Geometry ------------------------------------------------------------
    // A cell's rectangle in widget coordinates (empty outside the grid).
    QRect GetCellRect(int row, int col) const;
    // The cell under a widget point; false when there is none.
    bool GetCellAt(const QPoint& point, int& row, int& col) const;
    // Scrolls the least needed to show the cell.
    void EnsureCellVisible(int row, int col);
    // Scrolls by pixels; false when nothing moved.
    bool ScrollBy(int dx, int dy);
    const GridGeometry& Geometry() const { return m_geometry; }

    // Counts the grid's font changes (cells keep text widths measured in it).
    int FontGeneration() const { return m_fontGeneration; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An edit ended and its text was stored in the cell.
    void cellEdited(int row, int col);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using CellPtr = std::unique_ptr<CGridCellBase>;

    bool IsValid(int row, int col) const;
    CellPtr NewCell() const;
    template <typename Change> bool ChangeCell(int row, int col, Change change)
    {
        CGridCellBase* cell = GetCell(row, col);
        if (!cell)
            return false;
        change(*cell);
        update(GetCellRect(row, col)); // a cell's look is its own: the others stay
        return true;
    }
    void GeometryChanged();
    void UpdateScrollBars();
    void OnEditEnded(int row, int col, bool kept);

    GridGeometry m_geometry;
    std::vector<std::vector<CellPtr>> m_cells; // [row][column]
    CGridDefaultCell m_defaultCells[4];        // index: fixedRow * 2 + fixedCol

    bool m_editable = true;
    bool m_selectionEnabled = true;
    bool m_rowResize = true;
    bool m_columnResize = true;
    bool m_headerTracking = true;
    bool m_focusFrame = true;
    bool m_showScrollBars = true;
    int m_fontGeneration = 0;

    int m_focusRow = -1;
    int m_focusCol = -1;
    int m_selRow = -1;
    int m_selCol = -1;

    GridScrollBars* m_scrollBars = nullptr; // child object
    GridInPlaceEdit* m_edit = nullptr;      // child object
    GridInputHandler* m_input = nullptr;    // child object
    std::vector<QLine> m_lineBuffer;        // reused by every paint
};
