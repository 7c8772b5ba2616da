#include "GridSetup.h"

#include "CGridCtrl.h"

void ApplySettingsSetup(CGridCtrl& grid)
{
    grid.SetSelectionEnabled(false);
    grid.SetRowResize(false);
    grid.SetColumnResize(false);
    grid.SetHeaderTracking(false);
    // The cell that typing changes is framed while the grid has the focus.
    grid.SetFocusFrame(true);
    grid.SetEditable(true);
}

void ApplyDisplaySetup(CGridCtrl& grid)
{
    ApplySettingsSetup(grid);
    grid.SetFocusFrame(false);
    grid.SetEditable(false);
}
