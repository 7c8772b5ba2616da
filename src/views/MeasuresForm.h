#pragma once

#include "comm/Exchange.h"
#include "shell/FormBase.h"
#include "views/MeasureItems.h"

#include <array>
#include <span>

class CGridCtrl;

// The real-time measurement view: phase and line voltages, currents, frequency, powers and
// power factors, polled every 600 ms from the 51-register block at address 0. A missing or
// bad reply leaves every cell as it is, without a message.
class CMeasuresForm : public CFormBase
{
    Q_OBJECT
public:
    explicit CMeasuresForm(QWidget* parent = nullptr);

    // Builds the grid with its headers and item names, sends the first request and starts
    // the timer. Run again, it starts over with a fresh grid.
    void OnInitialUpdate() override;

    // What a tick does with a good reply: decodes the block (register i at index i) into the
    // value cells. A block short of 51 registers changes nothing.
    void ShowRegisters(std::span<const int> regs);

signals:
    // Every good reply of the polling, decoded (register i at index i), after the grid shows
    // it: the phasor and trend docks follow the meter through this, with no requests of their
    // own.
    void readingDecoded(const MeasureRegisters& regs);

protected:
    void OnTimer1() override;

private:
    CGridCtrl* m_grid = nullptr; // child widget
    PollCycle m_poll;
    MeasureRegisters m_regs{};
};
