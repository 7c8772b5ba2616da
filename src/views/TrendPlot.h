#pragma once

#include "views/TrendRing.h"

#include <QWidget>

#include <map>
#include <string>
#include <vector>

// The trend's plot (a QCustomPlot inside): chosen quantities of the ring against time, one value
// axis per unit, at most one min/max pair per pixel column, a break in the line wherever readings
// stopped for longer than the gap time, and a cursor line under the mouse.
class QCPAxis;
class QCPGraph;
class QCPItemStraightLine;
class QCustomPlot;

class CTrendPlot : public QWidget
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
    // Hands the window's columns to the graphs and asks for a repaint; hidden, the plot only
    // notes that it is behind and catches up when shown.
    void Redraw();
    // Paints the plot now, not when the event loop gets to it.
    void ReplotNow();

    // What tests look at: the points drawn for a quantity, one list per unbroken stretch of
    // line (x: seconds since the epoch, y: the value).
    std::vector<QList<QPointF>> Segments(int quantity) const;
    // The pixel columns the plot area has.
    int Columns() const;

signals:
    // The time under the mouse, or -1 when it left the plot.
    void cursorMoved(qint64 timeMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCPAxis* AxisFor(int quantity);
    void Fill(QCPGraph* graph, int quantity, int columns, std::pair<double, double>* range);

    void MouseMoved(QPointF pos);
    void HideCursor();

    const TrendRing& m_ring;
    QCustomPlot* m_plot = nullptr; // child
    std::vector<int> m_quantities;
    std::vector<QCPGraph*> m_graphs;        // one per quantity, owned by the plot
    std::map<std::string, QCPAxis*> m_axes; // by unit, owned by the axis rect
    QCPItemStraightLine* m_cursor = nullptr;
    std::int64_t m_from = 0;
    std::int64_t m_to = 1;
    bool m_behind = false;
};
