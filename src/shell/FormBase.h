#pragma once

#include <QBasicTimer>
#include <QWidget>

class CStaleVeil;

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

    // Stale: the values shown are no longer live (the link is lost); the whole form turns grey
    // until they are live again. The form polls on as before.
    void SetStale(bool stale);
    bool IsStale() const;

protected:
    // One polling tick; the default does nothing.
    virtual void OnTimer1() {}
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

    // The background colour of skinned forms.
    static QColor FormBackground();

private:
    QBasicTimer m_timer;
    CStaleVeil* m_veil = nullptr; // child widget, made on the first SetStale(true)
};
