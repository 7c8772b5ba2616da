#pragma once

#include "comm/Exchange.h"
#include "shell/FormBase.h"
#include "views/DemandCodec.h"

#include <array>
#include <optional>
#include <span>

class CGridCtrl;
class QPushButton;

// The demand view: real-time and maximum demand of the phase currents and active powers,
// polled every 500 ms from the 16 registers at 700 and scaled by the CT ratio read once when
// the form opens. When that read fails the operator is told and the form does not poll.
// "Clear" resets the meter's demand records.
class CDMDForm : public CFormBase
{
    Q_OBJECT
public:
    explicit CDMDForm(QWidget* parent = nullptr);

    // Builds the grid and the button, reads the CT ratio, then sends the first request and
    // starts the timer; on a failed read shows "Communication failed!" and stops there.
    void OnInitialUpdate() override;

    // What a tick does with a good reply: decodes the block (register 700 at index 0) into the
    // value cells with the CT ratio read at opening. Changes nothing without a CT ratio or for
    // a block short of 16 registers.
    void ShowRegisters(std::span<const int> regs);

    // "Clear": stops the timer, writes the demand-clear command and reads the meter's echo,
    // resumes polling (when the form was polling) and tells the operator whether the meter
    // confirmed it.
    void OnClear();

protected:
    void OnTimer1() override;

private:
    CGridCtrl* m_grid = nullptr;    // child widget
    QPushButton* m_clear = nullptr; // child widget
    PollCycle m_poll;
    std::optional<int> m_ctRatio; // known once the opening read succeeded
    std::array<int, kDemandBlock.count> m_regs{};
};
