#include "LinkKeeper.h"

#include "comm/CommGlobals.h"
#include "comm/ConnectionTexts.h"
#include "comm/Exchange.h"
#include "comm/TcpSocket.h"

#include <QTimerEvent>

namespace {

// The counter pane follows the counters, but not at every single count.
constexpr int kCounterUpdateMs = 200;

} // namespace

CLinkKeeper::CLinkKeeper(QObject* parent) : QObject(parent)
{
    g_LinkHealth.SetListener([this](LinkHealth::Event event) { OnHealth(event); });
}

CLinkKeeper::~CLinkKeeper()
{
    g_LinkHealth.SetListener({});
    // A probe in flight ends within the connect time-out; its report then finds no receiver.
    if (m_probe.joinable())
        m_probe.join();
}

void CLinkKeeper::Keep(const LinkTarget& target)
{
    m_target = target;
    m_kept = true;
    m_lost = false;
    m_reachable = false;
    m_retry.stop();
}

void CLinkKeeper::Forget()
{
    m_kept = false;
    m_lost = false;
    m_lossPending = false;
    m_reachable = false;
    m_retry.stop();
}

// Called inside an exchange (a form's tick, a button's read): take note and act afterwards,
// so that the exchange finishes on the port it started with.
void CLinkKeeper::OnHealth(LinkHealth::Event event)
{
    switch (event) {
    case LinkHealth::Event::Lost:
        if (m_kept && !m_lost && !m_lossPending) {
            m_lossPending = true;
            QMetaObject::invokeMethod(this, &CLinkKeeper::EnterLost, Qt::QueuedConnection);
        }
        break;
    case LinkHealth::Event::Silence:
        emit silence();
        [[fallthrough]];
    case LinkHealth::Event::Counted:
        if (!m_counterUpdate.isActive())
            m_counterUpdate.start(kCounterUpdateMs, this);
        break;
    case LinkHealth::Event::Reset:
        emit countersChanged();
        break;
    }
}

void CLinkKeeper::EnterLost()
{
    const bool pending = m_lossPending;
    m_lossPending = false;
    if (!pending || !m_kept || m_lost)
        return;
    m_lost = true;
    g_pPort->Close();
    m_retry.start(kRetryPeriodMs, this);
    emit lost();
}

void CLinkKeeper::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_retry.timerId()) {
        TryReopen();
    } else if (event->timerId() == m_counterUpdate.timerId()) {
        m_counterUpdate.stop();
        emit countersChanged();
    } else {
        QObject::timerEvent(event);
    }
}

// One attempt: a path that is not there yet fails at once; a gateway is probed first. A port
// that opens gets the connection dialog's link test, without its message box. The next attempt
// comes a retry period after this one ended, however long its link test waited.
void CLinkKeeper::TryReopen()
{
    if (!m_kept || !m_lost) {
        m_retry.stop();
        return;
    }
    if (m_target.IsNetwork() && !m_reachable) {
        StartProbe();
        return;
    }
    m_reachable = false;
    if (!OpenLinkTarget(m_target))
        return;
    const int wait = m_target.IsNetwork() ? g_NetworkPort.ReplyTimeoutMs() : kLinkTestWaitMs;
    int regs[kMaxReadRegs];
    if (!ExchangeReadRegsWithin(g_nDeviceAddr, kLinkTestStart, kLinkTestCount, wait, regs,
                                kMaxReadRegs)) {
        g_pPort->Close();
        m_lossPending = false; // the test's own failure is no new loss
        m_retry.start(kRetryPeriodMs, this);
        return;
    }
    m_lost = false;
    m_lossPending = false;
    m_retry.stop();
    emit restored();
}

void CLinkKeeper::StartProbe()
{
    if (m_probing)
        return;
    if (m_probe.joinable())
        m_probe.join(); // the last probe has reported already
    m_probing = true;
    m_probe = std::thread([this, host = m_target.port, port = m_target.tcpPort] {
        TcpSocket probe;
        std::string reason;
        const bool reachable = probe.Connect(host, port, NetworkPort::kConnectTimeoutMs, reason);
        probe.Close();
        QMetaObject::invokeMethod(
            this, [this, reachable] { OnProbed(reachable); }, Qt::QueuedConnection);
    });
}

void CLinkKeeper::OnProbed(bool reachable)
{
    m_probing = false;
    if (!reachable || !m_kept || !m_lost)
        return;
    m_reachable = true;
    TryReopen();
}
