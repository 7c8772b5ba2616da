#pragma once

#include "comm/LinkHealth.h"

#include <QBasicTimer>
#include <QObject>

#include <string>

// Keeps the connection the operator made: hears the exchange layer's counters and its report
// of a vanished device, and then closes the port and tries once a second to open the same
// path with the same settings. Once it opens, the link test runs silently; when the meter
// answers, the link is back. Stop (Forget) ends the retrying.
class CLinkKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRetryPeriodMs = 1000;

    explicit CLinkKeeper(QObject* parent = nullptr);
    ~CLinkKeeper() override;

    // The connection to keep, as it was just opened and tested.
    void Keep(const std::string& port, unsigned baud, int dataBits, int parity, int stopBits);
    // No connection to keep any longer; retrying ends.
    void Forget();

    bool IsLost() const { return m_lost; }
    bool IsRetrying() const { return m_retry.isActive(); }
    const std::string& Port() const { return m_port; }

signals:
    void countersChanged(); // at most a few times a second
    void silence();         // a request got no reply
    void lost();            // the port was closed; retrying has begun
    void restored();        // the port is open again and the meter answered

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void OnHealth(LinkHealth::Event event);
    void EnterLost();
    void TryReopen();

    std::string m_port;
    unsigned m_baud = 0;
    int m_dataBits = 8;
    int m_parity = 0;
    int m_stopBits = 0;
    bool m_kept = false;
    bool m_lost = false;
    bool m_lossPending = false;
    QBasicTimer m_retry;
    QBasicTimer m_counterUpdate;
};
