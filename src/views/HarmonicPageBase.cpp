/*
 * Ties a page's polling to its visibility. A real hide stops the timer first; a real show shows
 * the widget, then sends the first request via OnShowPage and starts the timer, whose ticks reach
 * OnTimer1.
 */
#include "views/HarmonicPageBase.h"

#include "views/ThdCodec.h"

#include <QTimerEvent>

CHarmonicPageBase::CHarmonicPageBase(QWidget* parent) : QWidget(parent)
{
    QWidget::setVisible(false);
}

void CHarmonicPageBase::setVisible(bool visible)
{
    // isHidden() equal to the requested state means this call really flips visibility.
    const bool changing = isHidden() == visible;
    if (changing && !visible)
        m_timer.stop();
    QWidget::setVisible(visible);
    if (changing && visible) {
        OnShowPage();
        m_timer.start(kHarmonicPeriodMs, this);
    }
}

void CHarmonicPageBase::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        OnTimer1();
    else
        QWidget::timerEvent(event);
}
