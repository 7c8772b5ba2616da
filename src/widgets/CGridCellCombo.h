#pragma once

#include "CGridCell.h"

#include <QStringList>

// A text cell with an option list and a selected position; its editor is a
// combo box. The selected position is what SetCurSel stored or the editor
// chose, whatever the text says.
class CGridCellCombo : public CGridCell
{
public:
    // The text shown for a position outside the option list.
    static const QString kOutOfRangeText; // "数据有误"

    CGridCellCombo();

    void SetOptions(const QStringList& options) { m_options = options; }
    const QStringList& GetOptions() const { return m_options; }

    // The editor becomes a drop-down list without an edit field (the default is
    // a drop-down with an edit field).
    void SetDropList(bool dropList = true) { m_dropList = dropList; }
    bool IsDropList() const { return m_dropList; }

    // Stores the position; the text becomes the option at that position, empty
    // for -1 and kOutOfRangeText for any other position outside the list.
    void SetCurSel(int position);
    int GetCurSel() const { return m_curSel; }

    QWidget* CreateEditor(QWidget* parent, const QRect& rect, QChar firstChar) const override;
    void OpenEditor(QWidget* editor) const override;
    void AcceptEditor(QWidget* editor) override;
    void Draw(QPainter& painter, const QRect& rect, GridPaintContext& context) const override;

private:
    QStringList m_options;
    int m_curSel = -1;
    bool m_dropList = false;
};
