#include "GridSetup.h"

#include "CGridCtrl.h"

void ApplySettingsSetup(CGridCtrl& grid)
{
    grid.SetSelectionEnabled(false);
    grid.SetRowResize(false);
    grid.SetColumnResize(false);
    grid.SetHeaderTracking(false);
    grid.SetFocusFrame(false);
    grid.SetEditable(true);
}

void ApplyDisplaySetup(CGridCtrl& grid)
{
    ApplySettingsSetup(grid);
    grid.SetEditable(false);
}
