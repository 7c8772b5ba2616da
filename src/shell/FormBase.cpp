#include "FormBase.h"

#include <QTimerEvent>

CFormBase::CFormBase(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormBackground());
    setPalette(pal);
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

QColor CFormBase::FormBackground()
{
    return QColor(232, 232, 232);
}
