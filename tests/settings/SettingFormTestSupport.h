// What the device-parameter and alarm-parameter form tests share: readable cell texts in failure
// messages, the room a cell leaves its text, and a picture of a form with a list dropped down.
#pragma once

#include <QString>

#include <ostream>

class CGridCtrl;
class QComboBox;
class QWidget;

// Cell texts in failure messages.
void PrintTo(const QString& text, std::ostream* os);

// The width a cell leaves its text: the column less the margins, and less the drop-down button
// of an editable list cell.
int TextRoom(const CGridCtrl& grid, int row, int col);

// The dropped-down list is a window of its own: draws it over the form where it shows and saves
// the picture to path.
bool SaveWithDroppedList(QWidget& form, const QComboBox& combo, const QString& path);
