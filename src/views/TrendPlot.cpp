// qcustomplot.h iterates with Qt's foreach in its templates; the rest of our code does not.
#undef QT_NO_FOREACH
#include "TrendPlot.h"

#include "views/TrendQuantities.h"

#include <QVBoxLayout>
#include <qcustomplot.h>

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
    // Wraps after eight colours, so the ninth chosen quantity reuses the first colour.
    return kColours[index % std::size(kColours)];
}

// QCustomPlot breaks a line at a NaN value; Fill uses this to show gaps.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

CTrendPlot::CTrendPlot(const TrendRing& ring, QWidget* parent)
    : QWidget(parent), m_ring(ring), m_plot(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    m_plot->setMouseTracking(true);
    m_plot->setNotAntialiasedElements(QCP::aeAll);
    // The filter sees the inner plot's mouse moves, leave and resize events; see eventFilter.
    m_plot->installEventFilter(this);
    QCPAxis* xAxis = m_plot->xAxis;
    QCPLegend* legend = m_plot->legend;
    // The time axis counts seconds since the epoch, as the date-time ticker wants.
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setTickCount(5);
    xAxis->setTicker(ticker);
    // The legend gets its own row above the plot, one entry per quantity.
    m_plot->plotLayout()->insertRow(0);
    m_plot->plotLayout()->addElement(0, 0, legend);
    // A near-zero stretch factor keeps the legend row at its minimum height and gives the rest to
    // the plot.
    m_plot->plotLayout()->setRowStretchFactor(0, 0.001);
    legend->setVisible(true);
    legend->setFillOrder(QCPLegend::foColumnsFirst);
    legend->setBorderPen(Qt::NoPen);
    legend->setMargins(QMargins(2, 0, 2, 0));
    // The left axis stays hidden until AxisFor gives it to the first unit.
    m_plot->yAxis->setVisible(false);

    m_cursor = new QCPItemStraightLine(m_plot);
    m_cursor->setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    m_cursor->setVisible(false);
    // The dashed cursor line is drawn only inside the axis rect.
    m_cursor->setClipToAxisRect(true);
}

CTrendPlot::~CTrendPlot() = default;

int CTrendPlot::Columns() const
{
    // At least 1, so callers such as Fill and ShowCursor can divide by it.
    return std::max(1, m_plot->axisRect()->width());
}

QCPAxis* CTrendPlot::AxisFor(int quantity)
{
    // Quantities that share a unit share one value axis, found by the unit text.
    const std::string unit = TrendUnit(quantity);
    auto it = m_axes.find(unit);
    if (it != m_axes.end())
        return it->second;
    // Units alternate left and right: the first two use the rect's own axes.
    QCPAxis* axis = nullptr;
    // An even count means left: the first unit gets yAxis, the second yAxis2, the third a new left
    // axis, the fourth a new right axis, and so on.
    const bool left = m_axes.size() % 2 == 0;
    if (m_axes.size() < 2) {
        axis = left ? m_plot->yAxis : m_plot->yAxis2;
        axis->setVisible(true);
    } else {
        axis = m_plot->axisRect()->addAxis(left ? QCPAxis::atLeft : QCPAxis::atRight);
    }
    axis->setLabel(QString::fromStdString(unit));
    m_axes.emplace(unit, axis);
    return axis;
}

void CTrendPlot::SetQuantities(const std::vector<int>& quantities)
{
    // Graphs, added axes and the unit map are all rebuilt, so each call replaces the previous
    // selection completely.
    m_plot->clearGraphs();
    m_graphs.clear();
    for (auto& [unit, axis] : m_axes)
        if (axis != m_plot->yAxis && axis != m_plot->yAxis2)
            m_plot->axisRect()->removeAxis(axis);
    m_axes.clear();
    m_plot->yAxis->setVisible(false);
    m_plot->yAxis2->setVisible(false);
    m_quantities.clear();
    for (int q : quantities) {
        // Out-of-range indices are skipped, so m_quantities and m_graphs stay parallel.
        if (q < 0 || q >= kTrendQuantities)
            continue;
        QCPGraph* graph = m_plot->addGraph(m_plot->xAxis, AxisFor(q));
        // The colour comes from the graph's position among accepted quantities, not from the
        // quantity index.
        graph->setPen(QPen(TraceColour(static_cast<int>(m_graphs.size())), 1));
        graph->setName(QString::fromUtf8(g_MeasureItems[q].name));
        graph->setAdaptiveSampling(false); // the columns are reduced already
        m_quantities.push_back(q);
        m_graphs.push_back(graph);
    }
    m_plot->legend->setVisible(!m_graphs.empty());
    Redraw();
}

void CTrendPlot::SetWindow(std::int64_t fromMs, std::int64_t toMs)
{
    m_from = fromMs;
    // The window is at least 1 ms long, so span in Fill is never zero.
    m_to = std::max(toMs, fromMs + 1);
    Redraw();
}

// One or two points per pixel column, a NaN between stretches so that the line breaks there.
void CTrendPlot::Fill(QCPGraph* graph, int quantity, int columns, std::pair<double, double>* range)
{
    const double span = static_cast<double>(m_to - m_from);
    QVector<QCPGraphData> data;
    data.reserve(columns * 2 + 16);
    bool any = false;
    for (const TrendColumn& c : DecimateTrend(m_ring, quantity, m_from, m_to, columns)) {
        // The key is the column's centre in seconds; with m_from = 0 and 600 columns over 600 000
        // ms, column 0 sits at 0.5 s.
        const double key =
            (static_cast<double>(m_from) + (c.column + 0.5) * span / columns) / 1000.0;
        // The NaN goes 1 ms before the column's key and only after an earlier point, so the line
        // breaks at a gap without a NaN at the start.
        if (c.gapBefore && any)
            data.append(QCPGraphData(key - 1e-3, kNaN));
        // Min and max are written in the order given by minFirst, so the line follows the movement
        // inside the column; when they are equal only one point is added.
        const double first = c.minFirst ? c.min : c.max;
        const double second = c.minFirst ? c.max : c.min;
        data.append(QCPGraphData(key, first));
        if (second != first)
            data.append(QCPGraphData(key + 1e-6, second));
        // The value range for the axis grows with every column, taken across all graphs sharing
        // it.
        range->first = std::min(range->first, static_cast<double>(c.min));
        range->second = std::max(range->second, static_cast<double>(c.max));
        any = true;
    }
    // The true flag tells QCustomPlot the keys are already sorted, which holds because the columns
    // and their small offsets increase.
    graph->data()->set(data, true);
}

void CTrendPlot::Redraw()
{
    // A hidden plot only marks itself as behind; showEvent redraws once it becomes visible.
    if (!isVisible()) {
        m_behind = true;
        return;
    }
    m_behind = false;
    const int columns = Columns();
    std::map<QCPAxis*, std::pair<double, double>> ranges;
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        QCPGraph* graph = m_graphs[i];
        // Graphs on the same axis share one range entry. It starts inverted (max, lowest) so that
        // the first value sets both ends.
        auto& range = ranges
                          .try_emplace(graph->valueAxis(), std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::lowest())
                          .first->second;
        Fill(graph, m_quantities[i], columns, &range);
    }
    for (auto& [axis, range] : ranges) {
        double lo = 0, hi = 1;
        // An axis whose graphs got no data keeps the inverted range and falls back to 0 to 1.
        if (range.first <= range.second) {
            lo = range.first;
            hi = range.second;
            // Pads by 5 % of the spread; a flat line is padded by 1 % of its value, but at least
            // 1: a flat 230 gets ±2.3 and a flat 0 gets ±1.
            const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.01);
            lo -= pad;
            hi += pad;
        }
        axis->setRange(lo, hi);
    }
    auto ticker = qSharedPointerCast<QCPAxisTickerDateTime>(m_plot->xAxis->ticker());
    // Windows over 30 minutes drop the seconds from the tick labels.
    ticker->setDateTimeFormat(m_to - m_from > 30 * 60 * 1000 ? QStringLiteral("HH:mm")
                                                             : QStringLiteral("HH:mm:ss"));
    m_plot->xAxis->setRange(static_cast<double>(m_from) / 1000.0,
                            static_cast<double>(m_to) / 1000.0);
    // A queued replot merges several redraw requests into one repaint.
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void CTrendPlot::ReplotNow()
{
    // Repaints at once instead of waiting for the event loop.
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

std::vector<QList<QPointF>> CTrendPlot::Segments(int quantity) const
{
    std::vector<QList<QPointF>> out;
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        if (m_quantities[i] != quantity)
            continue;
        // Runs of points separated by NaN become separate segments, matching the breaks Fill
        // writes.
        bool open = false;
        for (const QCPGraphData& d : *m_graphs[i]->data()) {
            if (std::isnan(d.value)) {
                open = false;
                continue;
            }
            if (!open)
                out.emplace_back();
            open = true;
            out.back().append(QPointF(d.key, d.value));
        }
    }
    return out;
}

bool CTrendPlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_plot) {
        if (event->type() == QEvent::MouseMove)
            MouseMoved(static_cast<QMouseEvent*>(event)->position());
        else if (event->type() == QEvent::Leave)
            HideCursor();
        else if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, &CTrendPlot::Redraw, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CTrendPlot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_behind)
        Redraw();
}

void CTrendPlot::MouseMoved(QPointF pos)
{
    // A point outside the axis rect, such as over the legend row, is treated as leaving the plot.
    if (!m_plot->axisRect()->rect().contains(pos.toPoint())) {
        HideCursor();
        return;
    }
    const double key = m_plot->xAxis->pixelToCoord(pos.x());
    m_cursor->point1->setCoords(key, 0);
    m_cursor->point2->setCoords(key, 1);
    m_cursor->setVisible(true);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    // Turns the key from seconds back into rounded milliseconds, the unit CTrendDock::ShowCursor
    // expects.
    emit cursorMoved(static_cast<qint64>(std::llround(key * 1000.0)));
}

void CTrendPlot::HideCursor()
{
    if (m_cursor->visible()) {
        m_cursor->setVisible(false);
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    }
    // Always emits -1, even when the cursor was already hidden, so the read-out is cleared.
    emit cursorMoved(-1);
}
