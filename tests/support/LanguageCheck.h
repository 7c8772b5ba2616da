#pragma once

// Reads a window as an operator does, in one language: every text it shows (labels, buttons,
// group boxes, tabs, grid cells, dock titles, menus) and those that are in the other language.
// In English nothing may hold Chinese; in Chinese no text may read as English words (two words
// in a row, or one of the customer side's button and heading words). Symbols and units
// (Ptot, kWh, THD, 3P4W) are the same in both languages and pass.
#include "shell/UiLanguage.h"

#include <QStringList>

class QWidget;

QStringList VisibleTexts(QWidget* root);
QStringList ForeignTexts(QWidget* root, UiLanguage language);
bool IsForeignText(const QString& text, UiLanguage language);
