#pragma once

// Builds a settings form's grid from its block's layout and moves values between its cells
// and the block codec. The forms keep no formatting or validation rule of their own.

#include "settings/SettingBlock.h"

class CGridCtrl;
class QWidget;

// In this order: the header row (centred) and the row labels; one fixed row and column; the
// layout's width of column 0; stretched over the widget, fixed cells included (set the grid's
// geometry first); the pale yellow background, scroll bars hidden, the settings set-up; the
// read-only columns in every body row, then the read-only single cells; the fixed body texts;
// each field's cell types, option lists and defaults. Returns false when a cell could not take
// its type: the set-up stops there.
bool BuildSettingGrid(CGridCtrl& grid, const GridLayout& layout);

// Which cell of a field a value goes to.
enum class FieldColumn
{
    Initial, // what the meter holds (read-only)
    Setting  // what the operator edits
};

// Puts decoded values into the fields' cells: texts with SetCellText, list positions with
// SetCurSel. Nothing happens when values holds fewer values than the layout has fields.
void ShowFieldValues(CGridCtrl& grid, const GridLayout& layout, const FieldValues& values,
                     FieldColumn column);

// The setting cells in field order: the text of text cells, GetCurSel of combo cells.
FieldValues CollectSettings(const CGridCtrl& grid, const GridLayout& layout);

// The message box of a refusal or notice.
void ShowRefusal(QWidget* parent, const Refusal& refusal);
