/*
 * Drives the demand form. Opening builds the grid and the Clear button, then reads the CT ratio
 * once with a blocking exchange. Only when that read succeeds does it start the poll cycle, which
 * keeps one read of the demand block outstanding. Each timer tick collects that reply into m_regs,
 * decodes it with the stored ratio and sends the next request. Clear stops the timer while the
 * clear command is sent and its echo read.
 */
#include "views/DMDForm.h"

#include "shell/CommFailure.h"
#include "shell/DialogUnits.h"
#include "views/ClearCommand.h"
#include "views/MonitorGrid.h"
#include "widgets/CGridCtrl.h"

#include <QPushButton>

namespace {

// The limit, in ms, on how long the opening CT-ratio read waits for its reply.
constexpr int kCtReadWaitMs = 250;
constexpr int kReplyBuffer = 300;

} // namespace

CDMDForm::CDMDForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 435, 341).size());
}

void CDMDForm::OnInitialUpdate()
{
    // OnInitialUpdate may run again on the same form. The timer is stopped and the old child
    // widgets deleted first, so no tick reaches a grid that is being replaced.
    KillTimer1();
    delete m_grid;
    delete m_clear;
    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(18, 13, 403, 271));
    BuildMonitorGrid(*m_grid, DemandGrid());
    m_grid->show();
    m_clear = new QPushButton(tr("Clear"), this);
    m_clear->setGeometry(MapDialogRect(185, 302, 55, 16));
    connect(m_clear, &QPushButton::clicked, this, &CDMDForm::OnClear);
    m_clear->show();

    // A fresh PollCycle and a cleared ratio mean that a failed read on a later opening leaves the
    // form idle, not polling with an earlier ratio.
    m_poll = PollCycle();
    m_ctRatio.reset();
    std::array<int, kDemandCtBlock.count> ratios{};
    if (ExchangeReadRegs(kDemandCtBlock.start, kDemandCtBlock.count, kCtReadWaitMs, ratios.data(),
                         static_cast<int>(ratios.size())))
        m_ctRatio = DemandCtRatio(ratios);
    // Both a failed exchange and a reply shorter than the two registers leave m_ctRatio empty, and
    // the timer is not started.
    if (!m_ctRatio) {
        ShowCommFailed(this, FormLanguage::English);
        return;
    }
    // The first request goes out before the timer starts, so the first tick, kDemandPeriodMs
    // later, has a reply to collect.
    m_poll.SendReadRegs(kDemandBlock.start, kDemandBlock.count);
    SetTimer1(kDemandPeriodMs);
}

void CDMDForm::ShowRegisters(std::span<const int> regs)
{
    if (m_ctRatio)
        WriteCellValues(*m_grid, DecodeDemandCells(regs, *m_ctRatio));
}

void CDMDForm::OnTimer1()
{
    // The next request is sent whether or not a reply came, so a missed reply does not stop the
    // polling.
    if (m_poll.ReceiveReply(m_regs.data(), static_cast<int>(m_regs.size()), kReplyBuffer))
        ShowRegisters(m_regs);
    m_poll.SendReadRegs(kDemandBlock.start, kDemandBlock.count);
}

void CDMDForm::OnClear()
{
    // The timer runs on behind the question; No leaves everything as it was.
    if (!ConfirmClear(this, kDemandClearQuestion))
        return;
    // The timer stays stopped while SendClearCommand waits for the echo, so no tick sends a poll
    // request in the meantime.
    KillTimer1();
    const bool echoed = SendClearCommand(kDemandClearRegister, kDemandClearValue);
    // Without the CT ratio the form never polled; the clear does not start it.
    if (m_ctRatio)
        SetTimer1(kDemandPeriodMs);
    ReportClearResult(this, echoed);
}
