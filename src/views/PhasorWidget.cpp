#include "PhasorWidget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCurrentCircle = 0.62; // the current circle's share of the voltage circle
constexpr double kVoltagePen = 3.0;
constexpr double kCurrentPen = 1.6;

QPointF Direction(double angleDeg)
{
    const double rad = angleDeg * std::numbers::pi / 180.0;
    return {std::cos(rad), -std::sin(rad)}; // counter-clockwise on screen: y points down
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, double width, const QColor& colour)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length < 1.0)
        return;
    const QPointF unit = d / length;
    const QPointF normal(-unit.y(), unit.x());
    const double head = std::min(length * 0.5, 5.0 + 2.5 * width);
    const QPointF base = to - unit * head;
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, base + unit * 1.0);
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(base + normal * head * 0.45);
    tip.lineTo(base - normal * head * 0.45);
    tip.closeSubpath();
    p.fillPath(tip, colour);
}

// The rectangle of a label whose nearest edge sits `gap` beyond `anchor` in direction `dir`.
QRectF LabelRect(const QFontMetricsF& fm, const QString& text, QPointF anchor, QPointF dir,
                 double gap)
{
    const QSizeF size(fm.horizontalAdvance(text) + 2, fm.height());
    // Move the centre out until the box clears the anchor by `gap` along the direction.
    const double reach =
        std::abs(dir.x()) * size.width() / 2 + std::abs(dir.y()) * size.height() / 2;
    const QPointF centre = anchor + dir * (reach + gap);
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
            size.height()};
}

} // namespace

CPhasorWidget::CPhasorWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy square(QSizePolicy::Expanding, QSizePolicy::Preferred);
    square.setHeightForWidth(true);
    setSizePolicy(square);
}

QColor CPhasorWidget::PhaseColour(int k)
{
    static const QColor kColours[] = {QColor(200, 30, 30), QColor(190, 130, 0),
                                      QColor(30, 80, 200)};
    return kColours[std::clamp(k, 0, 2)];
}

void CPhasorWidget::SetPhasors(const PhasorSet& set)
{
    m_set = set;
    m_hasSet = true;
    update();
}

void CPhasorWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font());
    // Room for a label of "Vab -120°" left and right, a line above and below.
    const double across = width() / 2.0 - fm.horizontalAdvance(QStringLiteral("Vab -120°")) - 8;
    const double upDown = height() / 2.0 - fm.height() - 8;
    const double radius = std::max(20.0, std::min(across, upDown));
    const QPointF c(width() / 2.0, height() / 2.0);
    const bool live = isEnabled();
    const QColor grey(160, 160, 160);

    // The two circles and the axes.
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
    p.drawEllipse(c, radius, radius);
    p.setPen(QPen(QColor(215, 215, 215), 1, Qt::DotLine));
    p.drawEllipse(c, radius * kCurrentCircle, radius * kCurrentCircle);
    p.drawLine(c - QPointF(radius, 0), c + QPointF(radius, 0));
    p.drawLine(c - QPointF(0, radius), c + QPointF(0, radius));
    if (!m_hasSet)
        return;

    double maxV = 0, maxI = 0;
    for (int k = 0; k < 3; ++k) {
        if (m_set.voltages[k].shown)
            maxV = std::max(maxV, m_set.voltages[k].magnitude);
        if (m_set.currents[k].shown)
            maxI = std::max(maxI, m_set.currents[k].magnitude);
    }
    for (int k = 0; k < 3; ++k) {
        const QColor colour = live ? PhaseColour(k) : grey;
        const Phasor& v = m_set.voltages[k];
        if (v.shown && maxV > 0) {
            const QPointF dir = Direction(v.angleDeg);
            const QPointF tip = c + dir * (radius * v.magnitude / maxV);
            DrawArrow(p, c, tip, kVoltagePen, colour);
            const QString text =
                QString::fromStdString(PhasorLabel(VoltagePhasorName(m_set.lineVoltages, k), v));
            // Voltage labels sit outside the outer circle, along their arrow.
            p.setPen(colour);
            p.drawText(LabelRect(fm, text, c + dir * radius, dir, 4), Qt::AlignCenter, text);
        }
        const Phasor& i = m_set.currents[k];
        if (i.shown && maxI > 0) {
            const QPointF dir = Direction(i.angleDeg);
            const QPointF tip = c + dir * (radius * kCurrentCircle * i.magnitude / maxI);
            DrawArrow(p, c, tip, kCurrentPen, colour);
            const QString text = QString::fromStdString(PhasorLabel(CurrentPhasorName(k), i));
            // Current labels sit beside their tip, a quarter turn clockwise, clear of a voltage
            // arrow lying along the same direction.
            const QPointF side = Direction(i.angleDeg - 90);
            p.setPen(colour);
            p.drawText(LabelRect(fm, text, tip, side, 3), Qt::AlignCenter, text);
        }
    }
}
