#include "FormBase.h"

#include "StaleVeil.h"

#include <QChildEvent>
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

void CFormBase::SetStale(bool stale)
{
    if (stale && !m_veil)
        m_veil = new CStaleVeil(this);
    if (!m_veil)
        return;
    m_veil->setVisible(stale);
    if (stale)
        m_veil->Cover();
}

bool CFormBase::IsStale() const
{
    return m_veil && !m_veil->isHidden();
}

void CFormBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (IsStale())
        m_veil->Cover();
}

// A control made while the form is stale (New rebuilds the grid) goes under the veil.
void CFormBase::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) &&
        event->child() != m_veil && IsStale())
        m_veil->raise();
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
