#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class CGridCellBase;
class CGridCtrl;

// One in-place edit of a grid cell: opens the cell's editor over the cell and
// ends it on Enter or Tab (kept), Esc (restored), focus loss, or any mouse press
// or shortcut outside the editor (kept, before it reaches its target). A kept edit
// is written into the cell the grid holds at that position when it ends.
class GridInPlaceEdit : public QObject
{
    Q_OBJECT

public:
    explicit GridInPlaceEdit(CGridCtrl* grid);
    ~GridInPlaceEdit() override;

    // Opens the cell's editor over rect; false when the cell has none.
    bool Begin(const CGridCellBase& cell, int row, int col, const QRect& rect, QChar firstChar);
    // Ends the open edit; keep takes the editor's result into the cell.
    void End(bool keep);
    // Drops the editor at once without touching any cell (the grid is going away).
    void Abandon();

    bool IsActive() const { return !m_editor.isNull(); }
    QWidget* Editor() const { return m_editor; }
    int Row() const { return m_row; }
    int Column() const { return m_col; }

signals:
    void ended(int row, int col, bool kept);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OwnsWidget(const QWidget* widget) const;
    bool HandleKey(QObject* watched, QKeyEvent* event);
    void Watch(bool on);
    void OpenEditorNow();

    CGridCtrl* m_grid;
    QPointer<QWidget> m_editor;
    int m_row = -1;
    int m_col = -1;
    bool m_ending = false;
    // Opened by a press: the list drops down at the release, which would otherwise land on
    // the list just opened and close it again.
    bool m_openOnRelease = false;
};
