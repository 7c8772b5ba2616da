#pragma once

#include "comm/Exchange.h"
#include "comm/LinkHealth.h"
#include "comm/LinkTarget.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <string>
#include <thread>

// Keeps the connection the operator made: hears the exchange layer's counters and its report
// of a vanished device (an unplugged adapter, a gateway that closed the connection), and then
// closes the port and tries once a second to open the same port or gateway with the same
// settings. Once it opens, the link test runs silently; when the meter answers, the link is
// back. Stop (Forget) ends the retrying.
//
// Neither the link test nor the gateway's connect ever holds the window: the test's reply is
// looked for in short turns of the event loop. A gateway that is down may take the whole
// connect time-out to refuse; so that the window never waits for it, each attempt on a network link
// first connects a probe on a thread of its own, and only a gateway that took the probe is opened
// (at once) on the user-interface thread.
class CLinkKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRetryPeriodMs = 1000;

    explicit CLinkKeeper(QObject* parent = nullptr);
    ~CLinkKeeper() override;

    // The connection to keep, as it was just opened and tested.
    void Keep(const LinkTarget& target);
    // No connection to keep any longer; retrying ends.
    void Forget();

    bool IsLost() const { return m_lost; }
    bool IsRetrying() const { return m_retry.isActive(); }
    // "/dev/ttyUSB0", "192.168.1.50:502".
    std::string Port() const { return LinkTargetName(m_target); }

signals:
    void countersChanged(); // at most a few times a second
    void silence();         // a request got no reply
    void lost();            // the port was closed; retrying has begun
    void restored();        // the port is open again and the meter answered
    void stale();           // several requests in a row got no valid reply
    void fresh();           // a valid reply came again after that

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void OnHealth(LinkHealth::Event event);
    void EnterLost();
    void TryReopen();
    void StartProbe();
    void OnProbed(bool reachable);
    void PollTest();
    void FailTest();

    LinkTarget m_target;
    bool m_kept = false;
    bool m_lost = false;
    bool m_lossPending = false;
    bool m_probing = false;
    bool m_reachable = false;
    std::thread m_probe;
    QBasicTimer m_retry;
    QBasicTimer m_counterUpdate;
    PendingRead m_test;     // the link test, while its reply is awaited
    QBasicTimer m_testTurn; // looks for that reply
    QElapsedTimer m_testDeadline;
    int m_testWaitMs = 0;
};
