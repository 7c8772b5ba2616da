#include "GridSetup.h"

#include "CGridCtrl.h"

void ApplySettingsSetup(CGridCtrl& grid)
{
    grid.SetSelectionEnabled(false);
    grid.SetRowResize(false);
    grid.SetColumnResize(false);
    grid.SetHeaderTracking(false);
    // The focus cell (the one typing changes, or the arrows move from) is framed while the
    // grid has the focus.
    grid.SetFocusFrame(true);
    grid.SetEditable(true);
}

void ApplyDisplaySetup(CGridCtrl& grid)
{
    ApplySettingsSetup(grid);
    grid.SetEditable(false);
}
