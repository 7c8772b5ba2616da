#pragma once

#include <QDockWidget>

class CLinkKeeper;
class CTrafficModel;
class QLabel;
class QPushButton;
class QTableView;

// "Traffic": every block the port (serial or network) writes and reads, with its summary, the
// silences and the link's losses between them, and the link's counters. Pause stops the capture
// (the counters go on), Clear empties it, Save as text writes it to a file.
class CTrafficDock : public QDockWidget
{
    Q_OBJECT
public:
    // Shows `model`, which captures the lines whether the dock is there or not.
    CTrafficDock(CTrafficModel* model, CLinkKeeper* keeper, QWidget* parent);
    ~CTrafficDock() override;

    CTrafficModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    QLabel* CountersLabel() const { return m_counters; }
    QPushButton* PauseButton() const { return m_pause; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* ResetButton() const { return m_reset; }

    void OnPause(bool paused);
    void OnSave();
    void UpdateCounters();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildContents();
    // A narrow view gives the bytes column up before the summary's share.
    void FitColumns();

    CTrafficModel* m_model; // the frame's
    QTableView* m_view = nullptr;
    QLabel* m_counters = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_reset = nullptr;
    bool m_countersBehind = false;
    bool m_follow = true; // the view shows the newest line: keep it there
    int m_bytesWidth = 0; // the bytes column's width when there is room
};
