#pragma once

#include <QBasicTimer>
#include <QWidget>

// A page of the harmonic view's tab control. Only the page in front talks to the meter: when
// the form shows a page, the page writes its first request and starts its 500 ms timer; when
// the form hides it, the timer stops. A page is hidden when created.
class CHarmonicPageBase : public QWidget
{
    Q_OBJECT
public:
    explicit CHarmonicPageBase(QWidget* parent = nullptr);

    // Showing a hidden page starts its polling, hiding a shown page stops it; showing a page
    // already shown (or hiding one already hidden) changes nothing.
    void setVisible(bool visible) override;

    bool IsPolling() const { return m_timer.isActive(); }

protected:
    // The page has just been shown: write the first request.
    virtual void OnShowPage() = 0;
    // One polling tick: read and show the reply, write the next request.
    virtual void OnTimer1() = 0;

    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
};
