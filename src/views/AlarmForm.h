#pragma once

#include "comm/Exchange.h"
#include "shell/FormBase.h"
#include "views/AlarmCodec.h"
#include "views/ExportSource.h"

#include <array>
#include <span>

class CGridCtrl;
class QLabel;

// The alarm view: the nine alarm conditions of the meter's status register 39, each cell red
// while its bit is set. The form tests the link when it opens; when that fails the operator is
// told and the form does not poll. Otherwise it polls every 500 ms.
class CAlarmForm : public CFormBase, public CExportSource
{
    Q_OBJECT
public:
    explicit CAlarmForm(QWidget* parent = nullptr);

    // Builds the legend and the grid, tests the link and starts the timer; on a failed test
    // shows "Communication failed!" and stops there. The test's reply is not shown: the first
    // tick only sends the first poll.
    void OnInitialUpdate() override;

    // What a tick does with a good reply: paints each alarm cell red or normal from the status
    // word. A reply without the register changes nothing.
    void ShowStatus(std::span<const int> regs);

    // The alarm texts with an "Active" column from the last status shown (empty before one).
    std::optional<std::vector<GridTexts>> ExportTables() const override;

protected:
    void OnTimer1() override;

private:
    CGridCtrl* m_grid = nullptr; // child widget
    QLabel* m_legend = nullptr;  // child widget
    PollCycle m_poll;
    std::array<int, kAlarmBlock.count> m_regs{};
    std::vector<int> m_shown; // the status word the cells show; empty before the first
};
