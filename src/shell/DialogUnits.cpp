/*
 * Turns dialog-unit layout rectangles into pixels, rounding each edge down, and seats combo boxes
 * at their natural height.
 */
#include "DialogUnits.h"

#include <QComboBox>

#include <algorithm>

int DluToPixelsX(int dlu)
{
    return (dlu * 3) / 2;
}

int DluToPixelsY(int dlu)
{
    return (dlu * 13) / 8;
}

QRect MapDialogRect(int x, int y, int width, int height)
{
    const int left = DluToPixelsX(x);
    const int top = DluToPixelsY(y);
    // Converting both edges and subtracting keeps neighbours flush. For x=1, width=1, the result
    // is left 1 and width 3-1=2.
    return QRect(left, top, DluToPixelsX(x + width) - left, DluToPixelsY(y + height) - top);
}

void PlaceComboBox(QComboBox& combo, const QRect& templateRect)
{
    combo.ensurePolished();
    const int height = std::max(combo.sizeHint().height(), combo.minimumSizeHint().height());
    combo.setGeometry(templateRect.x(), templateRect.y(), templateRect.width(), height);
}
