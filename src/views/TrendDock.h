#pragma once

#include "views/MeasureItems.h"
#include "views/TrendRing.h"

#include <QDockWidget>

#include <memory>
#include <vector>

class CTrendPlot;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "Trend" dock: chosen real-time quantities against time over the last 1 min, 10 min, 1 h
// or 2 h, with pause and resume, a read-out of the values under the mouse, and export of the
// window's samples as CSV. Every reading of the real-time view goes into a ring that holds two
// hours of all 31 quantities, chosen or not.
class CTrendDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit CTrendDock(QWidget* parent = nullptr);
    ~CTrendDock() override;

    // A decoded real-time block, taken now or at `timeMs` (milliseconds since the epoch).
    void OnReading(const MeasureRegisters& regs);
    void AddReading(std::int64_t timeMs, const MeasureRegisters& regs);
    // Whether readings arrive; the plot shows the gap either way.
    void SetLive(bool live);

    // Pause keeps the window where it is while readings go on filling the ring.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    // 0 "1 min", 1 "10 min", 2 "1 h", 3 "2 h".
    void SetWindowIndex(int index);
    // Checks or clears a quantity in the list (index of g_MeasureItems).
    void SetQuantityChosen(int quantity, bool chosen);
    void OnExportCsv();

    // What tests look at.
    const TrendRing& Ring() const { return m_ring; }
    CTrendPlot* Plot() const { return m_plot; }
    QTreeWidget* QuantityList() const { return m_list; }
    QString Readout() const;
    QString StatusText() const;
    // The read-out for the time under the cursor (-1: none).
    void ShowCursor(qint64 timeMs);

private:
    void BuildList();
    void ChosenChanged();
    void FollowNewest();
    std::int64_t WindowMs() const;

    TrendRing m_ring;
    CTrendPlot* m_plot = nullptr;
    QTreeWidget* m_list = nullptr;
    std::vector<QTreeWidgetItem*> m_items; // by quantity
    QComboBox* m_window = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_export = nullptr;
    QLabel* m_readout = nullptr;
    QLabel* m_status = nullptr;
    bool m_paused = false;
    std::int64_t m_newest = 0;
};
