#pragma once

#include <QRect>

// Dialog units to pixels, like the layouts' 8-point dialog font at 96 dpi: 1.5 px across and
// 1.625 px down per unit. Qt scales the result for high-dpi screens.
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);
QRect MapDialogRect(int x, int y, int width, int height);
