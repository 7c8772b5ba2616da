#include "TrendPlot.h"

#include "views/TrendQuantities.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLineItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Colours of the traces, in the order the quantities are chosen.
QColor TraceColour(int index)
{
    static const QColor kColours[] = {
        QColor(200, 30, 30),  QColor(30, 80, 200), QColor(20, 140, 60), QColor(190, 130, 0),
        QColor(130, 50, 170), QColor(0, 140, 150), QColor(120, 80, 40), QColor(90, 90, 90),
    };
    return kColours[index % std::size(kColours)];
}

} // namespace

CTrendPlot::CTrendPlot(const TrendRing& ring, QWidget* parent) : QChartView(parent), m_ring(ring)
{
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    setChart(chart); // the view owns the chart
    setRenderHint(QPainter::Antialiasing, false);
    setMouseTracking(true);

    m_timeAxis = new QDateTimeAxis;
    m_timeAxis->setTickCount(5);
    chart->addAxis(m_timeAxis, Qt::AlignBottom);

    m_cursor = new QGraphicsLineItem(chart);
    m_cursor->setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    m_cursor->setZValue(10);
    m_cursor->hide();
}

CTrendPlot::~CTrendPlot() = default;

int CTrendPlot::Columns() const
{
    return std::max(1, static_cast<int>(chart()->plotArea().width()));
}

QValueAxis* CTrendPlot::AxisFor(int quantity)
{
    const std::string unit = TrendUnit(quantity);
    auto it = m_axes.find(unit);
    if (it != m_axes.end())
        return it->second;
    auto* axis = new QValueAxis;
    axis->setTitleText(QString::fromStdString(unit));
    axis->setLabelFormat(QStringLiteral("%g"));
    chart()->addAxis(axis, m_axes.size() % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
    m_axes.emplace(unit, axis);
    return axis;
}

void CTrendPlot::SetQuantities(const std::vector<int>& quantities)
{
    chart()->removeAllSeries(); // deletes them
    for (auto& [unit, axis] : m_axes) {
        chart()->removeAxis(axis);
        delete axis;
    }
    m_axes.clear();
    m_traces.clear();
    m_quantities.clear();
    for (int q : quantities)
        if (q >= 0 && q < kTrendQuantities) {
            m_quantities.push_back(q);
            m_traces.push_back({q, {}});
            AxisFor(q);
        }
    Redraw();
}

QLineSeries* CTrendPlot::Segment(Trace& trace, std::size_t index)
{
    while (trace.segments.size() <= index) {
        auto* series = new QLineSeries;
        const auto order = static_cast<int>(&trace - m_traces.data());
        series->setPen(QPen(TraceColour(order), 1.5));
        series->setName(QString::fromUtf8(g_MeasureItems[trace.quantity].name));
        chart()->addSeries(series);
        series->attachAxis(m_timeAxis);
        series->attachAxis(AxisFor(trace.quantity));
        // One legend entry per quantity: the first segment's.
        if (!trace.segments.empty())
            for (QLegendMarker* marker : chart()->legend()->markers(series))
                marker->setVisible(false);
        trace.segments.push_back(series);
    }
    return trace.segments[index];
}

void CTrendPlot::SetWindow(std::int64_t fromMs, std::int64_t toMs)
{
    m_from = fromMs;
    m_to = std::max(toMs, fromMs + 1);
    Redraw();
}

void CTrendPlot::Redraw()
{
    const int columns = Columns();
    const double span = static_cast<double>(m_to - m_from);
    std::map<std::string, std::pair<float, float>> ranges; // per unit
    QList<QPointF> points;
    for (Trace& trace : m_traces) {
        const std::vector<TrendColumn> cols =
            DecimateTrend(m_ring, trace.quantity, m_from, m_to, columns);
        auto& range = ranges
                          .try_emplace(TrendUnit(trace.quantity), std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest())
                          .first->second;
        std::size_t segment = 0;
        points.clear();
        const auto flush = [&] {
            if (!points.isEmpty())
                Segment(trace, segment++)->replace(points);
            points.clear();
        };
        for (const TrendColumn& c : cols) {
            if (c.gapBefore)
                flush();
            const double x = static_cast<double>(m_from) + (c.column + 0.5) * span / columns;
            const float first = c.minFirst ? c.min : c.max;
            const float second = c.minFirst ? c.max : c.min;
            points.append(QPointF(x, first));
            if (second != first)
                points.append(QPointF(x, second));
            range.first = std::min(range.first, c.min);
            range.second = std::max(range.second, c.max);
        }
        flush();
        for (std::size_t s = segment; s < trace.segments.size(); ++s)
            if (trace.segments[s]->count() > 0)
                trace.segments[s]->clear();
    }
    for (auto& [unit, axis] : m_axes) {
        auto it = ranges.find(unit);
        if (it == ranges.end() || it->second.first > it->second.second) {
            axis->setRange(0, 1);
            continue;
        }
        double lo = it->second.first, hi = it->second.second;
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.01);
        axis->setRange(lo - pad, hi + pad);
        axis->applyNiceNumbers();
    }
    m_timeAxis->setFormat(m_to - m_from > 30 * 60 * 1000 ? QStringLiteral("HH:mm")
                                                         : QStringLiteral("HH:mm:ss"));
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(m_from),
                         QDateTime::fromMSecsSinceEpoch(m_to));
}

std::vector<QList<QPointF>> CTrendPlot::Segments(int quantity) const
{
    std::vector<QList<QPointF>> out;
    for (const Trace& trace : m_traces)
        if (trace.quantity == quantity)
            for (const QLineSeries* s : trace.segments)
                if (s->count() > 0)
                    out.push_back(s->points());
    return out;
}

void CTrendPlot::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    const QPointF scenePos = mapToScene(event->position().toPoint());
    const QPointF chartPos = chart()->mapFromScene(scenePos);
    const QRectF area = chart()->plotArea();
    if (!area.contains(chartPos)) {
        m_cursor->hide();
        emit cursorMoved(-1);
        return;
    }
    m_cursor->setLine(chartPos.x(), area.top(), chartPos.x(), area.bottom());
    m_cursor->show();
    const double share = (chartPos.x() - area.left()) / area.width();
    emit cursorMoved(m_from + static_cast<qint64>(share * static_cast<double>(m_to - m_from)));
}

void CTrendPlot::leaveEvent(QEvent* event)
{
    QChartView::leaveEvent(event);
    m_cursor->hide();
    emit cursorMoved(-1);
}

void CTrendPlot::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    Redraw();
}
