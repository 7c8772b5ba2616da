#pragma once

class CGridCtrl;

// The two set-ups the forms apply to a grid right after sizing it.

// Settings forms: selection, row and column resizing, header tracking and the
// focus frame off; editing stays on (cells the operator must not change get
// GVIS_READONLY).
void ApplySettingsSetup(CGridCtrl& grid);

// Display forms: the settings set-up with editing off as well.
void ApplyDisplaySetup(CGridCtrl& grid);
