#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

// The balloon tooltip of a bar chart: a top-most popup with softened corners that names the
// bar under the mouse and hides itself after 4 seconds or on a click. The chart owns it (as
// its parent) and tells it when to show and hide; it reads the chart's tooltip flag and text
// through the two links it is given, which must outlive it.
class CChartTipWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDisplayMs = 4000;

    CChartTipWnd(QWidget* control, const bool* enabled, const QString* text);
    ~CChartTipWnd() override;

    // Shows the control's current text next to the cursor (global position), unless the
    // tooltip is disabled, already shows that text, or the cursor has not moved since.
    void Show(const QPoint& cursor);
    // Hides the tooltip and stops its timer.
    void Hide();

    // The text the tooltip showed last.
    const QString& ShownText() const { return m_shownText; }

    // The chart's fonts: Tahoma at a pixel size; where it is missing, the nearest sans face
    // at that size, narrowed to Tahoma's digit width.
    static QFont ChartFont(int pixelSize, QFont::Weight weight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MoveNear(const QPoint& cursor);

    const bool* m_enabled;
    const QString* m_text;
    QFont m_titleFont;
    QFont m_bodyFont;
    QPoint m_lastCursor;
    QString m_shownText;
    QBasicTimer m_timer;
};
