/*
 * Builds the THD grid from the ThdGrid layout and polls the THD register block. Showing the page
 * sends a read. Each tick takes the pending reply into m_regs, writes the decoded cells into the
 * grid and sends the next read.
 */
#include "views/HarmonicThdPage.h"

#include "shell/DialogUnits.h"
#include "shell/UiText.h"
#include "widgets/CGridCtrl.h"
#include "widgets/GridSetup.h"
#include "widgets/RgbColour.h"

#include <QString>

namespace {

constexpr int kReplyBuffer = 200;

} // namespace

CHarmonicThdPage::CHarmonicThdPage(QWidget* parent) : CHarmonicPageBase(parent)
{
    const ViewGridLayout& layout = ThdGrid();
    m_grid = new CGridCtrl(this);
    m_grid->setGeometry(MapDialogRect(14, 27, 408, 123));
    m_grid->SetRowCount(layout.rows);
    m_grid->SetColumnCount(layout.cols);
    m_grid->FillWindow(true);
    m_grid->SetDefaultBackColour(ToQColor(kGridBackground));
    m_grid->ShowScrollBars(false);
    ApplyDisplaySetup(*m_grid);
    for (const CellText& t : layout.texts)
        m_grid->SetCellText(t.row, t.col, UiText(t.text));
}

void CHarmonicThdPage::OnShowPage()
{
    m_poll.SendReadRegs(kThdBlock.start, kThdBlock.count);
}

void CHarmonicThdPage::OnTimer1()
{
    // A missing or bad reply leaves the grid as it is. The next request is still sent, so one
    // failure does not stop the polling.
    if (m_poll.ReceiveReply(m_regs.data(), static_cast<int>(m_regs.size()), kReplyBuffer)) {
        for (const CellValue& cell : DecodeThdCells(m_regs))
            m_grid->SetCellText(cell.row, cell.col, QString::fromStdString(cell.text));
    }
    m_poll.SendReadRegs(kThdBlock.start, kThdBlock.count);
}
