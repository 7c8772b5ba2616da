/*
 * The alarm form shows the alarm grid and polls the status register on timer 1. OnInitialUpdate
 * rebuilds the widgets, runs one read as a link test, and starts the timer only if that read
 * succeeds. Each tick takes in the reply to the request sent by the previous tick, then sends the
 * next request. m_shown keeps the last word that was painted, and it is the only source for the
 * export.
 */
#include "views/AlarmForm.h"

#include "shell/CommFailure.h"
#include "shell/DialogUnits.h"
#include "shell/UiText.h"
#include "views/MonitorGrid.h"
#include "widgets/CGridCtrl.h"
#include "widgets/RgbColour.h"

#include <QLabel>

namespace {

constexpr int kReplyBuffer = 200;

} // namespace

CAlarmForm::CAlarmForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 423, 295).size());
}

void CAlarmForm::OnInitialUpdate()
{
    // The timer is stopped and the old widgets are deleted first, so a repeated call starts over
    // without a second grid or a poll still running.
    KillTimer1();
    delete m_grid;
    delete m_legend;
    m_shown.clear();
    m_legend = new QLabel(UiText(kAlarmLegend), this);
    m_legend->setTextFormat(Qt::PlainText); // keeps the double blanks
    m_legend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_legend->setGeometry(MapDialogRect(135, 19, 189, 17));
    m_legend->show();
    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(28, 41, 358, 158));
    BuildMonitorGrid(*m_grid, AlarmGrid());
    m_grid->show();

    // A fresh PollCycle replaces any earlier one before the link test.
    m_poll = PollCycle();
    std::array<int, kAlarmBlock.count> status{};
    if (!ExchangeReadRegs(kAlarmBlock.start, kAlarmBlock.count, kAlarmLinkTestWaitMs, status.data(),
                          static_cast<int>(status.size()))) {
        // The timer is not started, so the form stays unpolled until OnInitialUpdate runs again.
        ShowCommFailed(this, FormLanguage::English);
        return;
    }
    SetTimer1(kAlarmPeriodMs);
}

void CAlarmForm::ShowStatus(std::span<const int> regs)
{
    const std::vector<AlarmCellState> cells = DecodeAlarmCells(regs);
    if (cells.empty())
        return;
    for (const AlarmCellState& cell : cells)
        m_grid->SetCellBackColour(cell.row, cell.col, ToQColor(cell.background));
    // Stored only after the cells are painted, so the export always matches the screen.
    m_shown.assign(regs.begin(), regs.end());
}

std::optional<std::vector<GridTexts>> CAlarmForm::ExportTables() const
{
    return std::vector<GridTexts>{AlarmExportRows(m_shown)};
}

void CAlarmForm::OnTimer1()
{
    if (m_poll.ReceiveReply(m_regs.data(), static_cast<int>(m_regs.size()), kReplyBuffer))
        ShowStatus(m_regs);
    // The next request goes out whether or not a good reply arrived.
    m_poll.SendReadRegs(kAlarmBlock.start, kAlarmBlock.count);
}
