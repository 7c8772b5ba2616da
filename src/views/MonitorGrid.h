#pragma once

// Builds a monitoring form's grid from its block codec's layout, and moves decoded texts and
// colours into its cells. The forms keep no formatting rule of their own: texts come from the
// codecs, this file only turns them into grid calls.

#include "views/ViewBlock.h"

#include <vector>

class CGridCtrl;

// In this order: rows and columns, the layout's column widths, stretched over the widget
// (fixed cells included; set the grid's geometry first; a column the layout sized itself is
// widened when a fixed text of it would not fit in the grid's font), the pale yellow background,
// scroll bars hidden, the settings set-up for an editable layout or the display set-up otherwise,
// then the layout's fixed texts.
void BuildMonitorGrid(CGridCtrl& grid, const ViewGridLayout& layout);

// Writes each decoded text into its cell, in the order given.
void WriteCellValues(CGridCtrl& grid, const std::vector<CellValue>& cells);
