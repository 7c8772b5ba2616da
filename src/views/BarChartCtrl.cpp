/*
 * A bar chart widget that paints into an off-screen pixmap and copies it to the screen in
 * paintEvent. Bar data lives in m_bars, while m_layout (a BarChartGeometry) does the measuring and
 * colour maths; this class turns its rectangles and colours into QPainter calls. Rebuild sizes the
 * pixmap and calls Redraw, and Redraw repaints the grid, bars, values, title and frame into it.
 * Nothing is drawn before Create. Mouse moves hit-test the layout and show or hide a tooltip
 * window with the bar's label and value.
 */
#include "BarChartCtrl.h"

#include "shell/UiText.h"
#include "views/ChartTipWnd.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <map>

namespace {

ChartRgb ToRgb(const QColor& c)
{
    return {c.red(), c.green(), c.blue()};
}

QColor ToColour(ChartRgb c)
{
    // QColor takes channels in 0 ... 255, so each channel from the geometry is clamped first.
    return QColor(std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255));
}

QRect ToRect(const ChartRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void Dot(QPainter& p, int x, int y, const QColor& colour)
{
    // A 1 × 1 fill sets exactly one pixel, whatever the pen.
    p.fillRect(QRect(x, y, 1, 1), colour);
}

// The title is written in a plain bold face, as a window's default font.
QFont TitleFont()
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    // A pixel size, not a point size, so the title has the same height in pixels on any screen.
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    return font;
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
constexpr int kValueFlags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip;

// Value texts start in the chart's text size and shrink down to this before some are left out.
constexpr int kValuePixels = 10;
constexpr int kSmallestValuePixels = 8;

} // namespace

CBarChartCtrl::CBarChartCtrl(QWidget* parent)
    : QWidget(parent), m_textFont(CChartTipWnd::ChartFont(10, QFont::Normal)),
      m_titleFont(TitleFont())
{
    // No window until Create: stay hidden when the parent shows.
    setVisible(false);
    // Moves arrive even without a button held, which the tooltip needs.
    setMouseTracking(true);
}

CBarChartCtrl::~CBarChartCtrl() = default;

bool CBarChartCtrl::Create(const QRect& rect, QWidget* parent, int id, const QString& title)
{
    // A second Create is refused and changes nothing.
    if (m_created)
        return false;
    if (parent != parentWidget())
        setParent(parent);
    m_id = id;
    m_title = title;
    setGeometry(rect);
    // The tip reads the enable flag and the text through these pointers, so later changes reach it
    // without a call.
    m_tip = new CChartTipWnd(this, &m_tooltip, &m_tipText);
    m_created = true;
    setVisible(true);
    return true;
}

void CBarChartCtrl::ClearBars()
{
    m_bars.clear();
    // Only the bar data is dropped here; Reset also zeroes the layout size before rebuilding.
    m_layout.barCount = 0;
    m_layout.largest = 0;
    m_listHeight = 0;
}

void CBarChartCtrl::Reset()
{
    ClearBars();
    m_layout.width = 0;
    m_layout.height = 0;
    Rebuild();
}

void CBarChartCtrl::SetFitToWindow(bool fit)
{
    m_fit = fit;
}

void CBarChartCtrl::ShowGrid(bool show, bool redraw)
{
    m_grid = show;
    if (redraw)
        Redraw();
}

void CBarChartCtrl::SetTitle(const QString& title)
{
    m_title = title;
}

void CBarChartCtrl::SetBkColor(const QColor& colour)
{
    m_background = colour;
    update();
}

void CBarChartCtrl::EnableTooltip(bool enable)
{
    m_tooltip = enable;
}

void CBarChartCtrl::AddBar(double value, const QString& label, const QColor& colour, bool redraw)
{
    m_bars.push_back({label, value, colour});
    m_layout.barCount = GetBarCount();
    // largest only grows here and returns to 0 only through ClearBars, so bars that are all
    // negative leave it at 0.
    if (value > m_layout.largest)
        m_layout.largest = value;
    // Rebuild, not Redraw, because another bar may need a wider picture; Refresh only redraws into
    // the current pixmap.
    if (redraw)
        Rebuild();
}

void CBarChartCtrl::RemoveAllBars()
{
    ClearBars();
    Redraw();
}

void CBarChartCtrl::Refresh()
{
    Redraw();
}

void CBarChartCtrl::ShowLabels(bool show, bool redraw)
{
    m_layout.showLabels = show;
    if (redraw)
        Redraw();
}

void CBarChartCtrl::ShowValues(int mode, bool show, bool redraw)
{
    m_layout.valueMode = mode;
    m_layout.showValues = show;
    if (redraw)
        Redraw();
}

void CBarChartCtrl::SetScaleToLargest(bool scale)
{
    m_layout.scaleToLargest = scale;
}

double CBarChartCtrl::GetBarValue(int index) const
{
    // An index out of range gives -1.0, which a real bar could also hold.
    return index >= 0 && index < GetBarCount() ? m_bars[index].value : -1.0;
}

QString CBarChartCtrl::GetBarLabel(int index) const
{
    return index >= 0 && index < GetBarCount() ? m_bars[index].label : QString();
}

QColor CBarChartCtrl::GetBarColor(int index) const
{
    return index >= 0 && index < GetBarCount() ? m_bars[index].colour : QColor(0, 0, 0);
}

void CBarChartCtrl::Rebuild()
{
    if (!m_created)
        return;
    m_hasSurface = true;
    // The picture is at least as wide as the bars need and as high as the last list height, and
    // never smaller than the widget; without fit, any part beyond the widget is clipped in
    // paintEvent.
    m_layout.width = std::max(m_layout.TotalWidth(), width());
    m_layout.height = std::max(m_listHeight, height());
    if (m_layout.width > 0 && m_layout.height > 0) {
        const qreal ratio = devicePixelRatioF();
        // The pixmap is sized in device pixels with its ratio set, so drawing uses logical
        // coordinates and stays sharp on high-density screens.
        m_picture = QPixmap(QSize(m_layout.width, m_layout.height) * ratio);
        m_picture.setDevicePixelRatio(ratio);
    } else {
        m_picture = QPixmap();
    }
    Redraw();
}

void CBarChartCtrl::Redraw()
{
    if (!m_created || !m_hasSurface)
        return;
    const int w = m_layout.width;
    const int h = m_layout.height;
    // The next Rebuild keeps at least this height: after drawing at 300 pixels, the picture stays
    // at least 298 high.
    m_listHeight = h - 2;
    if (!m_picture.isNull()) {
        QPainter p(&m_picture);
        p.fillRect(QRect(0, 0, w, h), m_background);
        if (m_grid)
            DrawGrid(p);
        DrawBars(p);
        DrawTitle(p);
        // The one-pixel frame is drawn last so that neither bars nor title cover it.
        const QColor frame = ToColour(BarChartGeometry::FrameColour(ToRgb(m_background)));
        p.fillRect(QRect(0, 0, w, 1), frame);
        p.fillRect(QRect(0, h - 1, w, 1), frame);
        p.fillRect(QRect(0, 0, 1, h), frame);
        p.fillRect(QRect(w - 1, 0, 1, h), frame);
    }
    update();
}

void CBarChartCtrl::DrawGrid(QPainter& p) const
{
    const int bottom = m_layout.GridBottom();
    p.setPen(QPen(ToColour(BarChartGeometry::GridColour(ToRgb(m_background))), 1));
    // A line ends just before its end point.
    for (int x = 0; x < m_layout.width; x += BarChartGeometry::kGridSpacing)
        p.drawLine(x, 0, x, bottom - 1);
    // Horizontal lines are stepped upward from GridBottom, so one line always sits on the bottom.
    for (int y = bottom; y >= 0; y -= BarChartGeometry::kGridSpacing)
        p.drawLine(0, y, m_layout.width - 1, y);
}

void CBarChartCtrl::DrawBars(QPainter& p)
{
    BarChartGeometry& g = m_layout;
    const ChartRgb background = ToRgb(m_background);
    if (g.showLabels)
        p.fillRect(QRect(0, g.LabelBandTop(), g.width, g.height - g.LabelBandTop()), m_background);
    // Runs at the start of every redraw, before any value or bar is placed.
    g.UpdateMargin();
    const bool text = g.showValues || g.showLabels;
    if (text) {
        p.setFont(m_textFont);
        p.setPen(Qt::black);
    }
    if (g.showValues)
        PlaceValues();
    const int bw = g.barWidth;
    for (int i = 0; i < GetBarCount(); ++i) {
        const Bar& bar = m_bars[i];
        const ChartRgb c = ToRgb(bar.colour);
        const QColor c1 = ToColour(BarChartGeometry::BodyColour(c));
        const QColor c3 = ToColour(BarChartGeometry::CornerColour(c, background));
        const ChartRect body = g.BarRect(i, bar.value);
        const int x = body.left;
        const int y = body.top;
        // A zero-height body fills nothing, but its corner dots below are still set.
        if (body.Height() > 0)
            p.fillRect(ToRect(body), c1);
        const int shade = g.ShadePixels(bar.value);
        // Each inner column j (1 ... bw - 2) gets its own colour from ColumnColour over shade rows
        // below the top edge.
        if (shade > 0) {
            for (int j = 1; j <= bw - 2; ++j)
                p.fillRect(QRect(x + j, y + 1, 1, shade),
                           ToColour(BarChartGeometry::ColumnColour(c, j, bw)));
        }
        // Rounds the top corners: the outermost top pixels take the background, their neighbours
        // the corner blend, and the inner diagonal the body colour; with bw = 10 the dots fall at
        // x, x + 1, x + 8 and x + 9.
        Dot(p, x, y, m_background);
        Dot(p, x + bw - 1, y, m_background);
        Dot(p, x + 1, y, c3);
        Dot(p, x, y + 1, c3);
        Dot(p, x + bw - 2, y, c3);
        Dot(p, x + bw - 1, y + 1, c3);
        Dot(p, x + bw - 2, y + 1, c1);
        Dot(p, x + 1, y + 1, c1);
        if (g.showLabels)
            p.drawText(ToRect(g.LabelRect(i, bar.value)), kTextFlags, bar.label);
    }
    if (g.showValues) {
        p.setFont(CChartTipWnd::ChartFont(m_values.pixelSize, QFont::Normal));
        // An empty entry from PlaceValueTexts means that bar's value is not drawn.
        for (int i = 0; i < GetBarCount(); ++i)
            if (const auto& r = m_values.rects[static_cast<std::size_t>(i)])
                p.drawText(ToRect(*r), kValueFlags,
                           QString::fromStdString(g.ValueText(m_bars[i].value)));
    }
}

void CBarChartCtrl::PlaceValues()
{
    std::vector<double> values;
    for (const Bar& bar : m_bars)
        values.push_back(bar.value);
    // Metrics are cached per pixel size, so each size is measured with one font per placement.
    std::map<int, QFontMetrics> metrics;
    const auto width = [&metrics](const std::string& text, int pixels) {
        auto it = metrics.find(pixels);
        if (it == metrics.end())
            it = metrics
                     .emplace(pixels, QFontMetrics(CChartTipWnd::ChartFont(pixels, QFont::Normal)))
                     .first;
        return it->second.horizontalAdvance(QString::fromStdString(text));
    };
    m_values = m_layout.PlaceValueTexts(values, kValuePixels, kSmallestValuePixels, width);
}

void CBarChartCtrl::DrawTitle(QPainter& p) const
{
    const QRect band = ToRect(m_layout.TitleBand());
    p.fillRect(band, m_background);
    p.setFont(m_titleFont);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The grey copy goes into the shadow band first, and the black title is drawn over it.
    p.setPen(QColor(200, 200, 200));
    p.drawText(ToRect(m_layout.TitleShadowBand()), flags, m_title);
    p.setPen(Qt::black);
    p.drawText(band, flags, m_title);
}

void CBarChartCtrl::paintEvent(QPaintEvent*)
{
    if (!m_created)
        return;
    // Create never builds the surface, so the first paint does.
    if (!m_hasSurface)
        Rebuild();
    if (m_picture.isNull())
        return;
    QPainter p(this);
    // With fit, the picture is scaled to the widget; otherwise it is drawn unscaled from the top
    // left.
    if (m_fit)
        p.drawPixmap(rect(), m_picture);
    else
        p.drawPixmap(0, 0, m_picture);
}

void CBarChartCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_tip == nullptr)
        return;
    const QPoint pt = event->position().toPoint();
    // The hit area must match how the picture is shown: the widget when scaled, the picture's own
    // size otherwise. Its width goes to HitTest.
    const QRect area = m_fit ? rect() : QRect(0, 0, m_layout.width, m_layout.height);
    if (!area.contains(pt)) {
        m_tip->Hide();
        return;
    }
    const int index = m_layout.HitTest(pt.x(), area.width());
    // No bar under the pointer gives an empty text, which hides the tip; otherwise the core's text
    // is passed through UiText for the installed language.
    m_tipText = index < 0 ? QString()
                          : UiText(BarChartGeometry::TooltipText(m_bars[index].label.toStdString(),
                                                                 m_bars[index].value));
    if (m_tipText.isEmpty())
        m_tip->Hide();
    else
        m_tip->Show(event->globalPosition().toPoint());
}

void CBarChartCtrl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the widget always hides the tip, even while the pointer was over a bar.
    if (m_tip != nullptr)
        m_tip->Hide();
}

void CBarChartCtrl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_tip != nullptr)
        m_tip->Hide();
}
