#pragma once

#include "comm/Exchange.h"
#include "views/HarmonicPageBase.h"
#include "views/ThdCodec.h"

#include <array>

class CGridCtrl;

// The "THD" page: a 4 × 4 table of the total harmonic distortion of the three phase voltages
// and the three phase currents (registers 800-805), refreshed every 500 ms while shown.
class CHarmonicThdPage : public CHarmonicPageBase
{
    Q_OBJECT
public:
    explicit CHarmonicThdPage(QWidget* parent = nullptr);

    CGridCtrl* Grid() const { return m_grid; }

protected:
    void OnShowPage() override;
    void OnTimer1() override;

private:
    CGridCtrl* m_grid = nullptr; // child widget
    PollCycle m_poll;
    std::array<int, kThdBlock.count> m_regs{};
};
