#pragma once

#include "comm/Exchange.h"
#include "shell/FormBase.h"
#include "views/EnergyCodec.h"

#include <array>
#include <span>

class CGridCtrl;
class QPushButton;

// The energy view: imported, exported and total active and reactive energy, polled every
// second from the 12 registers at 25, with a "Clear" command that resets the meter's energy
// counters. A missing or bad reply leaves the cells as they are, without a message.
class CTimeEForm : public CFormBase
{
    Q_OBJECT
public:
    explicit CTimeEForm(QWidget* parent = nullptr);

    // Builds the grid and the button, sends the first request and starts the timer at 1 s.
    void OnInitialUpdate() override;

    // What a tick does with a good reply: decodes the counters (register 25 at index 0) into
    // their cells. A block short of 12 registers changes nothing.
    void ShowRegisters(std::span<const int> regs);

    // "Clear": stops the timer, writes the energy-clear command and reads the meter's echo,
    // then polls every 500 ms and tells the operator whether the meter confirmed it.
    void OnClear();

protected:
    void OnTimer1() override;

private:
    CGridCtrl* m_grid = nullptr;    // child widget
    QPushButton* m_clear = nullptr; // child widget
    PollCycle m_poll;
    std::array<int, kEnergyBlock.count> m_regs{};
};
