#pragma once

#include <QHash>
#include <QToolBar>

class QToolButton;

// A side bar on one edge of the frame holding tabs for parked bars. Clicking a tab brings its
// bar back (tabClicked) and removes the tab. The side bar hides itself while it has no tabs.
class CAutoHideBar : public QToolBar
{
    Q_OBJECT
public:
    enum Edge
    {
        Top = 0,
        Left = 1,
        Right = 2,
        Bottom = 3
    };

    CAutoHideBar(Edge edge, QWidget* parent);

    Edge GetEdge() const { return m_edge; }
    void AddTab(const QString& title, QWidget* owner);
    void RemoveTab(QWidget* owner);
    int TabCount() const;
    QToolButton* TabFor(QWidget* owner) const;

signals:
    void tabClicked(QWidget* owner);

private:
    Edge m_edge;
    QHash<QWidget*, QAction*> m_tabs; // parked bar -> its tab's action
};
