#pragma once

#include <QLine>
#include <QRect>

#include <vector>

class CGridCtrl;
class QPainter;

// Paints a grid's cells, grid lines and focus frame, and the area beyond the
// cells, within the dirty rectangle. lines is scratch space kept by the caller
// so that a repaint does not allocate it again.
void PaintGrid(const CGridCtrl& grid, QPainter& painter, const QRect& dirty,
               std::vector<QLine>& lines);
