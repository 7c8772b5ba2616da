#pragma once

#include <QBasicTimer>
#include <QWidget>

// Base of every form shown in the main frame's right-hand pane. A form builds its controls and
// starts its polling in OnInitialUpdate (run again by the frame's New command, so it must
// rebuild from scratch), and owns timer 1, which ends with the form.
class CFormBase : public QWidget
{
    Q_OBJECT
public:
    explicit CFormBase(QWidget* parent = nullptr);

    virtual void OnInitialUpdate() = 0;

    // Timer 1: the form's polling period. Setting it again restarts it with the new period.
    void SetTimer1(int periodMs);
    void KillTimer1();
    bool IsTimer1Active() const { return m_timer.isActive(); }

protected:
    // One polling tick; the default does nothing.
    virtual void OnTimer1() {}
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The background colour of skinned forms.
    static QColor FormBackground();

private:
    QBasicTimer m_timer;
};
