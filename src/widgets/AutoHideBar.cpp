/*
 * Implements the side bar that holds one tab per parked widget. AddTab creates a SideTab, stores
 * its toolbar action in m_tabs keyed by the owner, and shows the bar. Clicking a tab removes it
 * and then emits tabClicked, and RemoveTab hides the bar once the last tab is gone. On vertical
 * bars (the Left and Right edges) the tabs draw their own text turned through 90 degrees.
 */
#include "AutoHideBar.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace {

// A tab whose text runs along the edge it sits on.
class SideTab : public QToolButton
{
public:
    SideTab(bool vertical, QWidget* parent) : QToolButton(parent), m_vertical(vertical) {}

    QSize sizeHint() const override
    {
        const QSize s = QToolButton::sizeHint();
        // Turned text swaps the button's width and height, and 8 extra pixels along the edge keep
        // the text clear of the tab's ends.
        return m_vertical ? QSize(s.height(), s.width() + 8) : s;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_vertical) {
            QToolButton::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.fillRect(rect(), underMouse() ? QColor(210, 220, 240) : QColor(232, 232, 232));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        // Moving the origin to the right edge and rotating 90 degrees clockwise lets a height() by
        // width() text box fill the tab, so the text reads top to bottom.
        p.translate(width(), 0);
        p.rotate(90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }

private:
    bool m_vertical;
};

} // namespace

CAutoHideBar::CAutoHideBar(Edge edge, QWidget* parent) : QToolBar(parent), m_edge(edge)
{
    // Adding the edge number gives each edge's bar its own object name, for example AutoHideBar2
    // for Right.
    setObjectName(QStringLiteral("AutoHideBar%1").arg(edge));
    setMovable(false);
    setFloatable(false);
    setOrientation(edge == Left || edge == Right ? Qt::Vertical : Qt::Horizontal);
    hide();
}

void CAutoHideBar::AddTab(const QString& title, QWidget* owner)
{
    // Each owner gets only one tab; a second AddTab for the same owner is ignored, even with a
    // different title.
    if (m_tabs.contains(owner))
        return;
    auto* tab = new SideTab(orientation() == Qt::Vertical, this);
    tab->setText(title);
    connect(tab, &QToolButton::clicked, this, [this, owner] {
        // The tab is removed before the signal, so a handler already sees the bar without that
        // tab. If it was the last tab, the bar is already hidden.
        RemoveTab(owner);
        emit tabClicked(owner);
    });
    m_tabs.insert(owner, addWidget(tab));
    show();
}

void CAutoHideBar::RemoveTab(QWidget* owner)
{
    if (QAction* action = m_tabs.take(owner)) {
        removeAction(action);
        action->deleteLater(); // takes its tab with it
    }
    if (m_tabs.isEmpty())
        hide();
}

int CAutoHideBar::TabCount() const
{
    return static_cast<int>(m_tabs.size());
}

QToolButton* CAutoHideBar::TabFor(QWidget* owner) const
{
    QAction* action = m_tabs.value(owner);
    return action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}
