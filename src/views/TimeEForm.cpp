/*
 * Runs the energy page. OnInitialUpdate rebuilds the grid and the Clear button and sends the first
 * read of the energy block. Each timer tick then takes the pending reply into m_regs, shows it,
 * and sends the next read. OnClear stops this cycle while the clear command goes out, then
 * restarts it at another period.
 */
#include "views/TimeEForm.h"

#include "shell/DialogUnits.h"
#include "views/ClearCommand.h"
#include "views/MonitorGrid.h"
#include "widgets/CGridCtrl.h"

#include <QPushButton>

namespace {

constexpr int kReplyBuffer = 300;

} // namespace

CTimeEForm::CTimeEForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 399, 302).size());
}

void CTimeEForm::OnInitialUpdate()
{
    KillTimer1();
    // Deleting the old widgets lets a repeated initial update start over instead of adding a
    // second grid and button.
    delete m_grid;
    delete m_clear;
    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(29, 22, 324, 152));
    BuildMonitorGrid(*m_grid, EnergyGrid());
    m_grid->show();
    m_clear = new QPushButton(tr("Clear"), this);
    m_clear->setGeometry(MapDialogRect(135, 207, 57, 18));
    connect(m_clear, &QPushButton::clicked, this, &CTimeEForm::OnClear);
    m_clear->show();

    m_poll = PollCycle();
    m_poll.SendReadRegs(kEnergyBlock.start, kEnergyBlock.count);
    SetTimer1(kEnergyPeriodMs);
}

void CTimeEForm::ShowRegisters(std::span<const int> regs)
{
    WriteCellValues(*m_grid, DecodeEnergyCells(regs));
}

void CTimeEForm::OnTimer1()
{
    // A failed reply skips the display but the next request is still sent, so polling never
    // stalls.
    if (m_poll.ReceiveReply(m_regs.data(), static_cast<int>(m_regs.size()), kReplyBuffer))
        ShowRegisters(m_regs);
    m_poll.SendReadRegs(kEnergyBlock.start, kEnergyBlock.count);
}

void CTimeEForm::OnClear()
{
    // The timer runs on behind the question; No leaves everything as it was.
    if (!ConfirmClear(this, kEnergyClearQuestion))
        return;
    KillTimer1();
    // The timer is stopped so that no poll exchange comes between the clear command and its echo.
    const bool echoed = SendClearCommand(kEnergyClearRegister, kEnergyClearValue);
    // The timer restarts at kEnergyPeriodAfterClearMs, not kEnergyPeriodMs.
    SetTimer1(kEnergyPeriodAfterClearMs);
    ReportClearResult(this, echoed);
}
