#include "FormBase.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

// The background is painted, not set as a palette: a palette of its own per form would give
// every control of every new form a palette the style has not seen, and the style would cache
// its control images again for each of them.
CFormBase::CFormBase(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CFormBase::SetTimer1(int periodMs)
{
    m_timer.start(periodMs, this);
}

void CFormBase::KillTimer1()
{
    m_timer.stop();
}

void CFormBase::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        OnTimer1();
    else
        QWidget::timerEvent(event);
}

void CFormBase::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), FormBackground());
}

QColor CFormBase::FormBackground()
{
    return QColor(232, 232, 232);
}
