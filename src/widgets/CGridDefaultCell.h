#pragma once

#include "CGridCellBase.h"

// One of a grid's four default cells (fixed row and column, fixed row, fixed
// column, ordinary). It holds the colours that cells without their own use;
// it is never shown or edited itself. The font of all four is the grid's font.
class CGridDefaultCell : public CGridCellBase
{
public:
    CGridDefaultCell() = default;
};
