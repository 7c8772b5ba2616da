/*
 * Filters the grid's own input events into header resizing, focus and selection moves, in-place
 * edits and scrolling; returning true keeps an event from the grid's own handling. A drag lives in
 * m_resizeCol or m_resizeRow (-1 when idle) with m_origin and m_startSize: MousePress sets them on
 * an edge, MouseMove applies them and MouseRelease clears them.
 */
#include "GridInputHandler.h"

#include "CGridCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kResizeSlop = 3; // pixels either side of an edge that grab it
constexpr int kWheelRows = 3;  // rows per wheel notch
} // namespace

GridInputHandler::GridInputHandler(CGridCtrl& grid) : QObject(&grid), m_grid(grid)
{
    grid.installEventFilter(this);
}

bool GridInputHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_grid)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return MousePress(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return MouseMove(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return MouseRelease();
    case QEvent::MouseButtonDblClick:
        return MouseDoubleClick(static_cast<const QMouseEvent&>(*event));
    case QEvent::KeyPress:
        return KeyPress(static_cast<const QKeyEvent&>(*event));
    case QEvent::Wheel:
        return Wheel(static_cast<const QWheelEvent&>(*event));
    default:
        return false;
    }
}

bool GridInputHandler::MousePress(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    m_grid.setFocus(Qt::MouseFocusReason);
    const QPoint pos = event.position().toPoint();
    const GridGeometry& g = m_grid.Geometry();
    // Column edges count only in the fixed header rows and row edges only in the fixed columns; in
    // the corner the column edge wins.
    if (m_grid.GetColumnResize() && pos.y() < g.FixedHeight()) {
        m_resizeCol = g.ColumnEdgeAt(pos.x(), kResizeSlop);
        if (m_resizeCol >= 0) {
            m_origin = pos.x();
            m_startSize = g.ColumnWidth(m_resizeCol);
            return true;
        }
    }
    if (m_grid.GetRowResize() && pos.x() < g.FixedWidth()) {
        m_resizeRow = g.RowEdgeAt(pos.y(), kResizeSlop);
        if (m_resizeRow >= 0) {
            m_origin = pos.y();
            m_startSize = g.RowHeight(m_resizeRow);
            return true;
        }
    }
    int row = -1;
    int col = -1;
    // A press on a fixed cell or outside the cells is still consumed, leaving focus and selection
    // unchanged.
    if (!m_grid.GetCellAt(pos, row, col) || m_grid.IsCellFixed(row, col))
        return true;
    m_grid.SetFocusCell(row, col);
    if (m_grid.IsSelectionEnabled())
        m_grid.SetSelectedCell(row, col);
    m_grid.EnsureCellVisible(row, col);
    m_grid.EditCell(row, col); // opens only an editable cell
    return true;
}

bool GridInputHandler::MouseMove(const QMouseEvent& event)
{
    const QPoint pos = event.position().toPoint();
    if (m_resizeCol >= 0) {
        // Example: a drag begun at x 200 on an 80-pixel column and now at x 170 sets 50; at x 100
        // it would be -20 and is floored to 0.
        m_grid.SetColumnWidth(m_resizeCol, std::max(m_startSize + pos.x() - m_origin, 0));
        return true;
    }
    if (m_resizeRow >= 0) {
        m_grid.SetRowHeight(m_resizeRow, std::max(m_startSize + pos.y() - m_origin, 0));
        return true;
    }
    const GridGeometry& g = m_grid.Geometry();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_grid.GetColumnResize() && pos.y() < g.FixedHeight() &&
        g.ColumnEdgeAt(pos.x(), kResizeSlop) >= 0)
        shape = Qt::SplitHCursor;
    else if (m_grid.GetRowResize() && pos.x() < g.FixedWidth() &&
             g.RowEdgeAt(pos.y(), kResizeSlop) >= 0)
        shape = Qt::SplitVCursor;
    if (m_grid.cursor().shape() != shape)
        m_grid.setCursor(shape);
    // Passed on so the grid still sees ordinary moves.
    return false;
}

bool GridInputHandler::MouseRelease()
{
    // Any button's release ends a drag; the release is consumed only when a drag was running.
    const bool resizing = m_resizeCol >= 0 || m_resizeRow >= 0;
    m_resizeCol = m_resizeRow = -1;
    return resizing;
}

bool GridInputHandler::MouseDoubleClick(const QMouseEvent& event)
{
    int row = -1;
    int col = -1;
    if (event.button() == Qt::LeftButton && !m_grid.IsEditing() &&
        m_grid.GetCellAt(event.position().toPoint(), row, col))
        m_grid.EditCell(row, col);
    // Always consumed, so the grid's own double-click handling never runs; an edit already open is
    // left alone.
    return true;
}

bool GridInputHandler::KeyPress(const QKeyEvent& event)
{
    const int row = m_grid.GetFocusRow();
    const int col = m_grid.GetFocusColumn();
    switch (event.key()) {
    case Qt::Key_Up:
        MoveFocus(-1, 0);
        return true;
    case Qt::Key_Down:
        MoveFocus(1, 0);
        return true;
    case Qt::Key_Left:
        MoveFocus(0, -1);
        return true;
    case Qt::Key_Right:
        MoveFocus(0, 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // When EditCell opens nothing, false lets the key go on to the grid.
        return m_grid.EditCell(row, col);
    default:
        break;
    }
    const QString text = event.text();
    // Shift is allowed, so capitals and shifted symbols also start an edit seeded with that
    // character.
    const bool plain =
        !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !text.isEmpty() && text.at(0).isPrint())
        return m_grid.EditCell(row, col, text.at(0));
    return false;
}

bool GridInputHandler::Wheel(const QWheelEvent& event)
{
    const QPoint delta = event.angleDelta();
    // angleDelta counts 120 per standard notch; one notch scrolls three default row heights or one
    // default column width, e.g. 120 with rows of 20 gives -60 pixels. Truncating division shrinks
    // small touchpad deltas: 15 gives -7.
    const int rowStep = m_grid.DefaultRowHeight() * kWheelRows;
    const int colStep = m_grid.DefaultColumnWidth();
    // Nothing to scroll: let the widget ignore it, so that the form scrolls.
    return m_grid.ScrollBy(-delta.x() * colStep / 120, -delta.y() * rowStep / 120);
}

void GridInputHandler::MoveFocus(int dRow, int dCol)
{
    const int firstRow = m_grid.GetFixedRowCount();
    const int firstCol = m_grid.GetFixedColumnCount();
    const int rows = m_grid.GetRowCount();
    const int cols = m_grid.GetColumnCount();
    if (firstRow >= rows || firstCol >= cols)
        return;
    const int focusRow = m_grid.GetFocusRow();
    const int focusCol = m_grid.GetFocusColumn();
    // With no focus on an axis, the first non-fixed index is taken whatever the direction;
    // otherwise the step is clamped, so Down from row 4 of 5 with one fixed row stays at clamp(5,
    // 1, 4) = 4.
    const int row = focusRow < 0 ? firstRow : std::clamp(focusRow + dRow, firstRow, rows - 1);
    const int col = focusCol < 0 ? firstCol : std::clamp(focusCol + dCol, firstCol, cols - 1);
    m_grid.SetFocusCell(row, col);
    if (m_grid.IsSelectionEnabled())
        m_grid.SetSelectedCell(row, col);
    m_grid.EnsureCellVisible(row, col);
}
