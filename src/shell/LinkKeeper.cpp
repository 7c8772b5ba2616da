#include "LinkKeeper.h"

#include "comm/CommGlobals.h"
#include "comm/ConnectionTexts.h"
#include "comm/Exchange.h"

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
}

void CLinkKeeper::Keep(const std::string& port, unsigned baud, int dataBits, int parity,
                       int stopBits)
{
    m_port = port;
    m_baud = baud;
    m_dataBits = dataBits;
    m_parity = parity;
    m_stopBits = stopBits;
    m_kept = true;
    m_lost = false;
    m_retry.stop();
}

void CLinkKeeper::Forget()
{
    m_kept = false;
    m_lost = false;
    m_lossPending = false;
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

// One attempt: a path that is not there yet fails at once; one that opens gets the connection
// dialog's link test, without its message box.
void CLinkKeeper::TryReopen()
{
    if (!m_kept || !m_lost) {
        m_retry.stop();
        return;
    }
    if (!g_SerialPort.Open(m_port, m_baud, m_dataBits, m_parity, m_stopBits))
        return;
    int regs[kMaxReadRegs];
    if (!ExchangeReadRegsAt(g_nDeviceAddr, kLinkTestStart, kLinkTestCount, kLinkTestWaitMs, regs,
                            kMaxReadRegs)) {
        g_pPort->Close();
        m_lossPending = false; // the test's own failure is no new loss
        return;
    }
    m_lost = false;
    m_lossPending = false;
    m_retry.stop();
    emit restored();
}
