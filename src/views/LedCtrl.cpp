/*
 * Paints the lamp from m_colourId, m_shapeId and m_on. The setters store state, restart the timer
 * and request a repaint, and the timer itself only triggers update(). A square lamp is filled with
 * a sunken two-tone border. A circular lamp is drawn in the centred square from CircleBox, with a
 * rim and a white glint.
 */
#include "LedCtrl.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

const QColor kGrey(128, 128, 128);
const QColor kLightGrey(192, 192, 192);

} // namespace

CLedCtrl::CLedCtrl(QWidget* parent) : QWidget(parent) {}

CLedCtrl::~CLedCtrl() = default;

void CLedCtrl::Init(int colourId, int shapeId, int periodMs)
{
    m_colourId = colourId;
    m_shapeId = shapeId;
    m_period = periodMs;
    m_savedPeriod = periodMs;
    RestartTimer();
    update();
}

void CLedCtrl::SetOn()
{
    // SetOn restores the period that SetOff saved. SetOff does not zero m_period, so the timer
    // keeps running while the lamp is dark.
    m_period = m_savedPeriod;
    m_on = true;
    RestartTimer();
    update();
}

void CLedCtrl::SetOff()
{
    m_savedPeriod = m_period;
    m_on = false;
    RestartTimer();
    update();
}

void CLedCtrl::RestartTimer()
{
    m_timer.stop();
    // A period of 0 or less leaves the timer stopped, so repaints then come only from the setters
    // and from Qt.
    if (m_period > 0)
        m_timer.start(m_period, this);
}

void CLedCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        update();
    else
        QWidget::timerEvent(event);
}

void CLedCtrl::paintEvent(QPaintEvent*)
{
    const auto lit = LedGeometry::LitColour(m_colourId);
    // LitColour gives 0xRRGGBB only, so opaque alpha is ORed in. A lamp that is off, or has an
    // unknown colour id, paints black.
    const QColor colour =
        m_on && lit ? QColor::fromRgb(static_cast<QRgb>(0xFF000000u | *lit)) : QColor(Qt::black);
    QPainter p(this);
    if (m_shapeId != LedGeometry::Circular) {
        const QRect r = rect();
        p.fillRect(r, colour);
        // Top and left edges are dark grey, bottom and right light grey, giving a one-pixel sunken
        // frame.
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), kGrey);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), kGrey);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLightGrey);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), kLightGrey);
        return;
    }
    const LedGeometry::Box box = LedGeometry::CircleBox(width(), height());
    // A box narrower than 4 pixels draws nothing at all.
    if (box.side < 4)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    // Pens are centred on the rim: keep them inside the box.
    const QRectF rim = QRectF(box.left, box.top, box.side, box.side).adjusted(1, 1, -1, -1);
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    p.drawEllipse(rim);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGrey, 2));
    p.drawEllipse(rim);
    p.setPen(QPen(kLightGrey, 1));
    p.drawEllipse(rim);
    // White glint along the lower-right half of the rim, from the bottom to the upper right.
    p.setPen(QPen(Qt::white, 1));
    // Qt angles are in sixteenths of a degree. Starting at -90° (the bottom) and sweeping 135°
    // counter-clockwise ends at 45°, the upper right.
    p.drawArc(rim, -90 * 16, 135 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A 2 × 2 white dot, 4 pixels in from the box's top-left corner.
    p.drawEllipse(QRectF(box.left + 4, box.top + 4, 2, 2));
}
