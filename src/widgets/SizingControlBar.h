#pragma once

#include <QDockWidget>

// A dockable bar with a caption of its own. Its close button does not hide the bar: it asks
// the frame (closeRequested) to park it on the side bar of the edge it is docked on.
class CSizingControlBar : public QDockWidget
{
    Q_OBJECT
public:
    CSizingControlBar(const QString& title, QWidget* parent);

    // Puts the bar's single child in and sizes it to the bar's client area.
    void SetChild(QWidget* child);

signals:
    void closeRequested(CSizingControlBar* bar);
};
