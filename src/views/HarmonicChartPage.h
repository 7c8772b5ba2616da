#pragma once

#include "comm/Exchange.h"
#include "views/HarmonicCodec.h"
#include "views/HarmonicPageBase.h"

#include <QRect>

#include <array>
#include <vector>

class CBarChartCtrl;

// A page of three bar charts, one per phase (A top, B middle, C bottom), with the harmonic
// ratios of orders 2 to 31 of the phase voltages or of the phase currents. Each tick shows the
// reply for one phase and asks for the next, so the charts are refreshed in turn; showing the
// page always starts again at phase A.
class CHarmonicChartPage : public CHarmonicPageBase
{
    Q_OBJECT
public:
    CHarmonicChartPage(HarmonicPage kind, QWidget* parent = nullptr);

    HarmonicPage Kind() const { return m_kind; }
    // The chart of phase 0 (A), 1 (B) or 2 (C); null outside that range.
    CBarChartCtrl* Chart(int phase) const;
    // The phase the outstanding request is for.
    int PhaseIndex() const { return m_phase; }
    // The bars each chart shows, A, B, C (empty before the phase's first reply).
    const std::array<std::vector<HarmonicBar>, kHarmonicPhases>& ShownBars() const
    {
        return m_shown;
    }

protected:
    void OnShowPage() override;
    void OnTimer1() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateCharts();
    void LayoutFrames();
    void ShowBars(int phase);

    HarmonicPage m_kind;
    int m_phase = 0;
    PollCycle m_poll;
    std::array<int, kHarmonicCount> m_regs{};
    std::array<QRect, kHarmonicPhases> m_frameRects{};      // from the page layout
    std::array<QWidget*, kHarmonicPhases> m_frames{};       // child widgets
    std::array<CBarChartCtrl*, kHarmonicPhases> m_charts{}; // children of their frames
    std::array<std::vector<HarmonicBar>, kHarmonicPhases> m_shown;
};
