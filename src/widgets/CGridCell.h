#pragma once

#include "CGridCellBase.h"

// A plain text cell, the class of every cell the grid creates. Its editor is a
// single-line edit.
class CGridCell : public CGridCellBase
{
public:
    CGridCell();

    QWidget* CreateEditor(QWidget* parent, const QRect& rect, QChar firstChar) const override;
    void AcceptEditor(QWidget* editor) override;
};
