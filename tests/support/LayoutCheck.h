#pragma once

// Walks a window as an operator sees it and names what looks broken: a text that does not fit
// its label, button, radio button, check box or group box in the widget's own font; a closed
// combo box taller than its natural height (it was given the height of its open list); two
// visible sibling widgets that overlap. Hidden widgets and the insides of composite Qt widgets
// (scroll bars, viewports, the pieces of a combo box) are left out.
#include <QStringList>

class QWidget;

QStringList LayoutProblems(QWidget* root);
