/*
 * Builds and drives a page of three harmonic bar charts. Each phase gets a frame widget at its
 * layout rectangle and a chart inside that frame; LayoutFrames narrows the frames when the page is
 * resized. Polling keeps one request outstanding. OnShowPage requests phase 0, and each tick draws
 * the reply into the chart of m_phase, then requests the next phase and records it. m_phase
 * therefore names the phase the pending reply belongs to.
 */
#include "views/HarmonicChartPage.h"

#include "shell/DialogUnits.h"
#include "shell/MessageBox.h"
#include "shell/UiText.h"
#include "views/BarChartCtrl.h"
#include "widgets/RgbColour.h"

#include <QString>

#include <algorithm>

namespace {

constexpr int kReplyBuffer = 200;
constexpr int kChartId = 1050;

QRect FrameRect(HarmonicPage kind, int phase)
{
    // Voltage frames are spaced evenly, 125 dialog units apart from a top of 15. Current frames
    // use their own tops and sit slightly further right and wider.
    if (kind == HarmonicPage::Voltage)
        return MapDialogRect(7, 15 + 125 * phase, 423, 107);
    static constexpr int kTop[kHarmonicPhases] = {14, 139, 263};
    return MapDialogRect(9, kTop[phase], 427, 107);
}

} // namespace

CHarmonicChartPage::CHarmonicChartPage(HarmonicPage kind, QWidget* parent)
    : CHarmonicPageBase(parent), m_kind(kind)
{
    // All frames and charts exist before CreateCharts runs; Create hands each chart its frame as
    // the parent.
    for (int i = 0; i < kHarmonicPhases; ++i) {
        m_frameRects[i] = FrameRect(kind, i);
        m_frames[i] = new QWidget(this);
        m_frames[i]->setGeometry(m_frameRects[i]);
        m_charts[i] = new CBarChartCtrl(this);
    }
    CreateCharts();
}

CBarChartCtrl* CHarmonicChartPage::Chart(int phase) const
{
    return phase >= 0 && phase < kHarmonicPhases ? m_charts[phase] : nullptr;
}

void CHarmonicChartPage::CreateCharts()
{
    for (int i = 0; i < kHarmonicPhases; ++i) {
        CBarChartCtrl& chart = *m_charts[i];
        // If Create fails and leaves no window, the message is shown and the charts of later
        // phases are not set up. If it fails but a window exists, the chart is reset and used.
        if (!chart.Create(m_frames[i]->rect(), m_frames[i], kChartId, QString())) {
            if (!chart.HasWindow()) {
                ShowMessageBox(this, tr("不能创建图表控件!"), QStringLiteral("KRV68"),
                               MsgIcon::None);
                return;
            }
            chart.Reset();
            chart.SetFitToWindow(false);
        }
        const HarmonicChart& look = HarmonicChartOf(m_kind, i);
        chart.SetFitToWindow(true);
        chart.ShowGrid(false, true);
        chart.SetTitle(UiText(look.title));
        chart.SetBkColor(ToQColor(kHarmonicChartBackground));
        chart.EnableTooltip(true);
    }
}

// The page is narrower than its layout once the form has fitted it into the tab control: keep
// each chart inside the page, with the same margin on the right as on the left, so that the
// last bars and the chart's right edge stay in view.
void CHarmonicChartPage::LayoutFrames()
{
    for (int i = 0; i < kHarmonicPhases; ++i) {
        QRect r = m_frameRects[i];
        // width() is 0 before the page is laid out, and then the layout rectangle is kept. For a
        // left of 9, a width of 427 and a page 400 wide, the width becomes min(427, 400 - 18) =
        // 382; max keeps it from going negative.
        if (width() > 0)
            r.setWidth(std::max(0, std::min(r.width(), width() - 2 * r.left())));
        m_frames[i]->setGeometry(r);
        // A chart whose Create failed has no window and is not moved.
        if (m_charts[i]->HasWindow())
            m_charts[i]->setGeometry(m_frames[i]->rect());
    }
}

void CHarmonicChartPage::resizeEvent(QResizeEvent* event)
{
    CHarmonicPageBase::resizeEvent(event);
    LayoutFrames();
}

void CHarmonicChartPage::OnShowPage()
{
    // m_phase is set before the send, so the first tick draws the reply into chart A.
    m_phase = 0;
    const RegisterBlock block = HarmonicBlock(m_kind, m_phase);
    m_poll.SendReadRegs(block.start, block.count);
}

void CHarmonicChartPage::ShowBars(int phase)
{
    CBarChartCtrl& chart = *m_charts[phase];
    const QColor colour = ToQColor(HarmonicChartOf(m_kind, phase).bar);
    chart.RemoveAllBars();
    // The chart is emptied first, so no bar from the previous reply remains. The decoded bars are
    // kept per phase for ShownBars.
    m_shown[phase] = DecodeHarmonicBars(m_regs);
    for (const HarmonicBar& bar : m_shown[phase])
        chart.AddBar(bar.value, QString::fromStdString(bar.label), colour, false);
    chart.Refresh();
}

void CHarmonicChartPage::OnTimer1()
{
    if (m_poll.ReceiveReply(m_regs.data(), static_cast<int>(m_regs.size()), kReplyBuffer))
        ShowBars(m_phase);
    // The phase after m_phase, as NextHarmonicPhase gives it, is requested even when no reply
    // came. A lost reply then skips one chart's refresh instead of stopping the cycle.
    const int next = NextHarmonicPhase(m_phase);
    const RegisterBlock block = HarmonicBlock(m_kind, next);
    m_poll.SendReadRegs(block.start, block.count);
    m_phase = next;
}
