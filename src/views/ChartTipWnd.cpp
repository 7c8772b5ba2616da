/*
 * A fixed-size popup that reads the chart's enabled flag and text through pointers and shows them
 * near the cursor. Show filters repeated calls, copies the text, positions the window through
 * BarChartGeometry::PlaceTip and starts a 4 s timer; the timer or a left click calls Hide.
 * Painting fills a frame-coloured rounded shape with a pale body, then draws the text split on
 * '\n': the first part as a title and the later parts as body lines. The window's mask cuts the
 * corners away.
 */
#include "ChartTipWnd.h"

#include "views/BarChartGeometry.h"

#include <QCursor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// Advance of a Tahoma digit, in ems.
constexpr qreal kTahomaDigit = 0.546;
constexpr int kCornerRadius = 5; // elliptic corners of 10 × 10 pixels
constexpr int kFrame = 2;
const QColor kFill(255, 255, 220);
const QColor kFrameColour(240, 210, 80);
const QColor kTitleColour(255, 100, 0);
const QColor kFirstLineColour(10, 100, 10);
const QColor kLaterLineColour(150, 150, 150);

QPainterPath RoundedShape(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

CChartTipWnd::CChartTipWnd(QWidget* control, const bool* enabled, const QString* text)
    : QWidget(control, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_enabled(enabled), m_text(text), m_titleFont(ChartFont(20, QFont::Bold)),
      m_bodyFont(ChartFont(20, QFont::Normal)), m_lastCursor(INT_MIN, INT_MIN)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFixedSize(BarChartGeometry::kTipWidth, BarChartGeometry::kTipHeight);
    // The mask is the polygon of the rounded rectangle, so the corners outside it are not part of
    // the window at all.
    const QPainterPath shape = RoundedShape(QRectF(rect()), kCornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

CChartTipWnd::~CChartTipWnd() = default;

QFont CChartTipWnd::ChartFont(int pixelSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // QFontInfo reports the face actually matched, so this check is true only when Tahoma itself
    // is missing.
    if (QFontInfo(font).family().compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) != 0) {
        // The stand-in face is usually wider: narrow it to Tahoma's digit width, so that a
        // value like "1.00" stays within its bar's pitch as it does in Tahoma.
        const qreal digit = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
        if (digit > 0) {
            const int stretch = qRound(100 * kTahomaDigit * pixelSize / digit);
            font.setStretch(std::clamp(stretch, 50, 100));
        }
    }
    return font;
}

void CChartTipWnd::Show(const QPoint& cursor)
{
    // Null links or a disabled flag leave the tip as it is, shown or hidden.
    if (m_enabled == nullptr || !*m_enabled || m_text == nullptr)
        return;
    // Hovering the same bar while the tip is visible does not restart the timer, so the tip still
    // hides 4 s after it appeared.
    if (isVisible() && *m_text == m_shownText)
        return;
    // The text is recorded even when the unmoved cursor then stops the show. m_lastCursor starts
    // at INT_MIN so that the first call gets through, and Hide stores the cursor, so a tip hidden
    // by the timer or a click stays hidden until the mouse moves.
    m_shownText = *m_text;
    if (cursor == m_lastCursor)
        return;
    m_lastCursor = cursor;
    m_timer.stop();
    MoveNear(cursor);
    show();
    raise();
    // repaint paints at once rather than queuing an update, so the new text is there as soon as
    // the window appears.
    repaint();
    m_timer.start(kDisplayMs, this);
}

void CChartTipWnd::Hide()
{
    m_lastCursor = QCursor::pos();
    m_timer.stop();
    hide();
}

void CChartTipWnd::MoveNear(const QPoint& cursor)
{
    // A cursor on no screen falls back to the primary screen. With no screen at all, the bounds
    // are unlimited and PlaceTip only applies its offsets.
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    ChartRect bounds{0, 0, INT_MAX, INT_MAX};
    if (screen != nullptr) {
        const QRect g = screen->geometry();
        // QRect's right() and bottom() are inclusive, so the edges are built from left + width and
        // top + height to fit ChartRect's just-outside edges.
        bounds = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    const ChartPoint at = BarChartGeometry::PlaceTip({cursor.x(), cursor.y()}, bounds);
    move(at.x, at.y);
}

void CChartTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF outer(rect());
    // The mask's polygon keeps a few pixels at the corners that the rounded path leaves out: the
    // frame colour covers them instead of whatever was on the screen (black specks).
    p.fillRect(rect(), kFrameColour);
    // The inner shape is inset by 2 pixels with a radius of 3, which leaves a 2-pixel frame ring
    // around the pale body.
    p.fillPath(RoundedShape(outer, kCornerRadius), kFrameColour);
    p.fillPath(
        RoundedShape(outer.adjusted(kFrame, kFrame, -kFrame, -kFrame), kCornerRadius - kFrame),
        kFill);

    const QStringList parts = m_shownText.split(QLatin1Char('\n'));
    // Text without a '\n' draws no text, only the empty balloon.
    if (parts.size() < 2)
        return;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setFont(m_titleFont);
    p.setPen(kTitleColour);
    p.drawText(QRect(QPoint(6, 2), QPoint(233, 25)), flags, parts.front());
    // Every part that a "\n" ends is one body line; the text after the last "\n" is not.
    p.setFont(m_bodyFont);
    for (qsizetype k = 1; k + 1 < parts.size(); ++k) {
        const int top = 4 + 26 * static_cast<int>(k);
        p.setPen(k == 1 ? kFirstLineColour : kLaterLineColour);
        p.drawText(QRect(QPoint(6, top), QPoint(233, top + 45)), flags, parts[k]);
    }
}

void CChartTipWnd::timerEvent(QTimerEvent* event)
{
    // Timers other than the display timer go on to QWidget.
    if (event->timerId() == m_timer.timerId())
        Hide();
    else
        QWidget::timerEvent(event);
}

void CChartTipWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Hide();
    else
        QWidget::mousePressEvent(event);
}

void CChartTipWnd::mouseMoveEvent(QMouseEvent* event)
{
    // When the pointer moves onto the tip, the tip is placed again relative to the pointer's
    // screen position, moving it off the pointer.
    if (rect().contains(event->position().toPoint()))
        MoveNear(event->globalPosition().toPoint());
}
