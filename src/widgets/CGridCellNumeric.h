#pragma once

#include "CGridCell.h"

// A text cell whose editor accepts only the digits 0-9 (typed or pasted).
class CGridCellNumeric : public CGridCell
{
public:
    CGridCellNumeric();

    QWidget* CreateEditor(QWidget* parent, const QRect& rect, QChar firstChar) const override;
};
