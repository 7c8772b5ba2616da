#pragma once

#include <QRect>

class QComboBox;

// Dialog units to pixels, like the layouts' 8-point dialog font at 96 dpi: 1.5 px across and
// 1.625 px down per unit. Qt scales the result for high-dpi screens.
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);
QRect MapDialogRect(int x, int y, int width, int height);

// A combo box's template rectangle is as tall as its open list: the closed box takes its natural
// height at the rectangle's top edge, the rectangle's width.
void PlaceComboBox(QComboBox& combo, const QRect& templateRect);
