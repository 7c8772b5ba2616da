#pragma once

#include "views/TrendRing.h"

#include <QChartView>

#include <map>
#include <vector>

class QDateTimeAxis;
class QGraphicsLineItem;
class QLineSeries;
class QValueAxis;

// The trend's plot (Qt Charts): chosen quantities of the ring against time, one value axis per
// unit, at most one min/max pair per pixel column, a break in the line wherever readings
// stopped for longer than the gap time, and a cursor line under the mouse.
class CTrendPlot : public QChartView
{
    Q_OBJECT
public:
    CTrendPlot(const TrendRing& ring, QWidget* parent = nullptr);
    ~CTrendPlot() override;

    // Which quantities (indices of g_MeasureItems) to plot, in this order.
    void SetQuantities(const std::vector<int>& quantities);
    const std::vector<int>& Quantities() const { return m_quantities; }
    // The time window shown, milliseconds since the epoch; redraws.
    void SetWindow(std::int64_t fromMs, std::int64_t toMs);
    std::int64_t WindowFrom() const { return m_from; }
    std::int64_t WindowTo() const { return m_to; }
    // Draws the window again from the ring.
    void Redraw();

    // What tests look at: the points drawn for a quantity, every segment in turn.
    std::vector<QList<QPointF>> Segments(int quantity) const;
    // The pixel columns the plot area has.
    int Columns() const;

signals:
    // The time under the mouse, or -1 when it left the plot.
    void cursorMoved(qint64 timeMs);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Trace
    {
        int quantity;
        std::vector<QLineSeries*> segments; // owned by the chart; the unused ones are empty
    };

    QLineSeries* Segment(Trace& trace, std::size_t index);
    QValueAxis* AxisFor(int quantity);

    const TrendRing& m_ring;
    std::vector<int> m_quantities;
    std::vector<Trace> m_traces;
    std::map<std::string, QValueAxis*> m_axes; // by unit, owned by the chart
    QDateTimeAxis* m_timeAxis = nullptr;
    QGraphicsLineItem* m_cursor = nullptr;
    std::int64_t m_from = 0;
    std::int64_t m_to = 1;
};
