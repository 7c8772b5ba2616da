/*
 * Builds the measurement grid and polls the 51-register block. Each tick takes the pending reply,
 * and on success fills the value cells and emits readingDecoded. It then sends the next request.
 */
#include "views/MeasuresForm.h"

#include "shell/DialogUnits.h"
#include "views/MonitorGrid.h"
#include "widgets/CGridCtrl.h"

namespace {

constexpr int kReplyBuffer = 200;

} // namespace

CMeasuresForm::CMeasuresForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 458, 530).size());
}

void CMeasuresForm::OnInitialUpdate()
{
    // Stops any running timer and drops the old grid, so a repeated call starts over.
    KillTimer1();
    delete m_grid;
    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(23, 7, 406, 471));
    BuildMonitorGrid(*m_grid, MeasureGrid());
    m_grid->show();

    // Replaces the poll state with a fresh one before the first request.
    m_poll = PollCycle();
    m_poll.SendReadRegs(kMeasureBlock.start, kMeasureBlock.count);
    SetTimer1(kMeasurePeriodMs);
}

void CMeasuresForm::ShowRegisters(std::span<const int> regs)
{
    WriteCellValues(*m_grid, DecodeMeasureCells(regs));
}

void CMeasuresForm::OnTimer1()
{
    const bool good =
        m_poll.ReceiveReply(m_regs.data(), static_cast<int>(m_regs.size()), kReplyBuffer);
    if (good)
        ShowRegisters(m_regs);
    // The signal comes after the grid update, so receivers get the same registers the grid now
    // shows.
    if (good)
        emit readingDecoded(m_regs);
    m_poll.SendReadRegs(kMeasureBlock.start, kMeasureBlock.count);
}
