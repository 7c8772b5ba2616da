#include "LinkKeeper.h"

#include "comm/CommGlobals.h"
#include "comm/ConnectionTexts.h"
#include "comm/Exchange.h"
#include "comm/TcpSocket.h"

#include <QTimerEvent>

namespace {

// The counter pane follows the counters, but not at every single count.
constexpr int kCounterUpdateMs = 200;
// How often the link test looks for its reply.
constexpr int kTestTurnMs = 10;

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
    m_testTurn.stop();
    m_test.Abandon();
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
    case LinkHealth::Event::Stale:
        emit stale();
        break;
    case LinkHealth::Event::Fresh:
        emit fresh();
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
    } else if (event->timerId() == m_testTurn.timerId()) {
        PollTest();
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
    // The test's reply is gathered in short turns of the event loop: the window never waits
    // for a gateway that takes the connection and then says nothing.
    m_retry.stop();
    if (!m_test.Start(g_nDeviceAddr, kLinkTestStart, kLinkTestCount)) {
        FailTest();
        return;
    }
    const int wait = m_target.IsNetwork() ? g_NetworkPort.ReplyTimeoutMs() : kLinkTestWaitMs;
    m_testDeadline.start();
    m_testWaitMs = wait;
    m_testTurn.start(kTestTurnMs, this);
}

void CLinkKeeper::PollTest()
{
    int regs[kMaxReadRegs];
    const PendingRead::State state = m_test.Poll(regs, kMaxReadRegs);
    if (state == PendingRead::State::Good) {
        m_testTurn.stop();
        m_lost = false;
        m_lossPending = false;
        m_retry.stop();
        emit restored();
        return;
    }
    if (state == PendingRead::State::Waiting && !m_testDeadline.hasExpired(m_testWaitMs))
        return;
    m_test.Abandon();
    FailTest();
}

// The test's own failure is no new loss: close, and try again a retry period later.
void CLinkKeeper::FailTest()
{
    m_testTurn.stop();
    g_pPort->Close();
    m_lossPending = false;
    if (m_kept && m_lost)
        m_retry.start(kRetryPeriodMs, this);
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
