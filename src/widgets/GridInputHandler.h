#pragma once

#include <QObject>

class CGridCtrl;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The mouse, keyboard and wheel gestures of a grid, as an event filter on it:
// - a click on a cell makes it the focus cell (and the selected one while
//   selection is enabled) and opens its editor when it is editable; a double
//   click opens it too;
// - dragging a column's edge in a header row (a row's edge in a header
//   column) resizes it, while column (row) resizing is on;
// - arrow keys move the focus cell; Enter or F2 opens its editor; typing a
//   character opens it with that character;
// - the wheel scrolls; when nothing can scroll it passes to the parent.
class GridInputHandler : public QObject
{
public:
    // Installs itself on the grid, which owns it.
    explicit GridInputHandler(CGridCtrl& grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MousePress(const QMouseEvent& event);
    bool MouseMove(const QMouseEvent& event);
    bool MouseRelease();
    bool MouseDoubleClick(const QMouseEvent& event);
    bool KeyPress(const QKeyEvent& event);
    bool Wheel(const QWheelEvent& event);
    void MoveFocus(int dRow, int dCol);

    CGridCtrl& m_grid;
    int m_resizeCol = -1;
    int m_resizeRow = -1;
    int m_origin = 0;
    int m_startSize = 0;
};
