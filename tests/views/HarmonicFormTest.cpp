// The harmonic view against the simulated meter: the THD table, the phase cycle of the chart
// pages, and that only the page in front talks to the meter.
#include "views/HarmonicForm.h"
#include "tests/support/FormTestSupport.h"
#include "views/BarChartCtrl.h"
#include "views/ChartTipWnd.h"
#include "views/HarmonicChartPage.h"
#include "views/HarmonicThdPage.h"
#include "widgets/CGridCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The register a phase's order n is held in, and the value the tests put there: phase A
// holds 100 + n, B 200 + n, C 300 + n (tenths of a per cent), so every bar tells where it
// came from.
int RatioRegister(int base, int phase, int order)
{
    return base + 30 * phase + order - 2;
}
int RatioValue(int phase, int order)
{
    return 100 * (phase + 1) + order;
}

void HoldRatios(MeterSimulator& sim, int base)
{
    for (int phase = 0; phase < 3; ++phase)
        for (int order = 2; order <= 31; ++order)
            sim.SetRegister(RatioRegister(base, phase, order), RatioValue(phase, order));
}

bool Filled(const CBarChartCtrl* chart)
{
    return chart->GetBarCount() == 30;
}

class HarmonicFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        form = std::make_unique<CHarmonicForm>();
        form->resize(form->minimumSize());
        form->OnInitialUpdate();
        form->show();
    }

    void Select(int tab) { form->TabCtrl()->setCurrentIndex(tab); }

    // Waits, timers running, until the meter has logged n requests.
    bool WaitForLog(std::size_t n, int timeoutMs = 5000) const
    {
        return WaitUntil([&] { return meter.sim.Log().size() >= n; }, timeoutMs);
    }

    // The requests logged from index `from` on.
    std::vector<SimRequest> LogFrom(std::size_t from) const
    {
        const std::vector<SimRequest> log = meter.sim.Log();
        return {log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end()};
    }

    SimulatedMeter meter;
    BoxRecorder boxes;
    std::unique_ptr<CHarmonicForm> form;
};

TEST_F(HarmonicFormTest, ThdTableShowsTheMetersDistortionAndChartPagesStayQuiet)
{
    meter.sim.SetRegisters(800, {35, 0, 123, 7, 65535, 1000});
    meter.sim.SetRegisters(806, std::vector<int>(180, 50));
    const CGridCtrl* grid = form->ThdPage()->Grid();
    ASSERT_TRUE(WaitUntil([&] { return grid->GetCellText(3, 3) == "100.0%"; }));

    const char* expected[4][4] = {
        {"", "", "THD", ""},
        {"", "Phase A", "Phase B", "Phase C"},
        {"Voltage", "3.5%", "0.0%", "12.3%"},
        {"Current", "0.7%", "6553.5%", "100.0%"},
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(grid->GetCellText(row, col).toStdString(), expected[row][col])
                << "cell " << row << "," << col;
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetColumnCount(), 4);
    EXPECT_EQ(grid->GetFixedRowCount(), 0);
    EXPECT_EQ(grid->GetFixedColumnCount(), 0);
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_FALSE(grid->ScrollBarsShown());
    EXPECT_EQ(grid->GetDefaultBackColour(), QColor(255, 255, 213));

    QStringList tabs;
    for (int i = 0; i < form->TabCtrl()->count(); ++i)
        tabs << form->TabCtrl()->tabText(i);
    EXPECT_EQ(tabs,
              QStringList({"THD", "Harmonic ratio for V (HRu)", "Harmonic ratio for I (HRi)"}));

    // Only the THD block was asked for, on the 500 ms cycle. The tick that filled the table
    // wrote the next request; the meter's thread may not have taken it in yet.
    ASSERT_TRUE(WaitForLog(2));
    const std::vector<SimRequest> log = meter.sim.Log();
    for (const SimRequest& r : log) {
        EXPECT_EQ(r.address, 1);
        EXPECT_EQ(r.function, 3);
        EXPECT_EQ(r.start, 800);
        EXPECT_EQ(r.count, 6);
    }
    EXPECT_GE(log[1].time - log[0].time, 450ms);
    EXPECT_EQ(form->VoltagePage()->Chart(0)->GetBarCount(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

struct ChartPageCase
{
    int tab;
    int base;
    const char* titles[3];
};

class HarmonicChartPageTest : public HarmonicFormTest,
                              public ::testing::WithParamInterface<ChartPageCase>
{
protected:
    CHarmonicChartPage* Page() const
    {
        return GetParam().tab == 1 ? form->VoltagePage() : form->CurrentPage();
    }
};

TEST_P(HarmonicChartPageTest, ShowsPhasesABCInTurnHalfASecondApart)
{
    const ChartPageCase& c = GetParam();
    HoldRatios(meter.sim, c.base);
    ASSERT_TRUE(WaitForLog(1, 5000)); // the THD page is running
    const std::size_t before = meter.sim.Log().size();
    Select(c.tab);
    // The THD page stops before the chart page sends its first request, at once.
    EXPECT_FALSE(form->ThdPage()->IsPolling());
    ASSERT_TRUE(WaitForLog(before + 1, 2000));

    // The charts fill one after the other: never a later phase before an earlier one.
    bool order = true;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const bool a = Filled(Page()->Chart(0));
            const bool b = Filled(Page()->Chart(1));
            const bool cc = Filled(Page()->Chart(2));
            order = order && (a || !b) && (b || !cc);
            return cc;
        },
        8000));
    EXPECT_TRUE(order);

    for (int phase = 0; phase < 3; ++phase) {
        const CBarChartCtrl* chart = Page()->Chart(phase);
        SCOPED_TRACE(phase);
        EXPECT_EQ(chart->Title().toStdString(), c.titles[phase]);
        EXPECT_EQ(chart->BkColor(), QColor(255, 255, 240));
        EXPECT_TRUE(chart->FitToWindow());
        EXPECT_TRUE(chart->TooltipEnabled());
        const QColor bar[3] = {QColor(255, 255, 0), QColor(0, 255, 0), QColor(255, 0, 0)};
        for (int i = 0; i < 30; ++i) {
            const int order = i + 2;
            EXPECT_EQ(chart->GetBarLabel(i), QString::number(order));
            EXPECT_NEAR(chart->GetBarValue(i), RatioValue(phase, order) / 10.0, 1e-9);
            EXPECT_EQ(chart->GetBarColor(i), bar[phase]);
        }
    }

    // Requests: A, B, C, A ... for 30 registers each, 500 ms apart.
    ASSERT_TRUE(WaitForLog(before + 4, 5000));
    const std::vector<SimRequest> log = LogFrom(before);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].function, 3);
        EXPECT_EQ(log[i].start, c.base + 30 * static_cast<int>(i % 3));
        EXPECT_EQ(log[i].count, 30);
        if (i > 0) {
            EXPECT_GE(log[i].time - log[i - 1].time, 450ms);
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// A meter that answers later than the poll period: its late reply to phase A's request must
// never be drawn under phase B. Every bar shown at any moment is its own phase's.
TEST_P(HarmonicChartPageTest, ALateReplyIsNeverDrawnUnderAnotherPhase)
{
    const ChartPageCase& c = GetParam();
    HoldRatios(meter.sim, c.base);
    meter.sim.SetLateDelayMs(700);
    meter.sim.InjectFault(SimFault::Late, 4);
    Select(c.tab);
    int misplaced = 0;
    const auto check = [&] {
        for (int phase = 0; phase < 3; ++phase) {
            const CBarChartCtrl* chart = Page()->Chart(phase);
            for (int i = 0; i < chart->GetBarCount(); ++i)
                if (std::abs(chart->GetBarValue(i) - RatioValue(phase, i + 2) / 10.0) > 1e-9)
                    ++misplaced;
        }
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            check();
            return Filled(Page()->Chart(0)) && Filled(Page()->Chart(1)) && Filled(Page()->Chart(2));
        },
        30000));
    EXPECT_EQ(misplaced, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HarmonicChartPageTest,
    ::testing::Values(
        ChartPageCase{1, 806, {"Harmonic for Va(%)", "Harmonic for Vb(%)", "Harmonic for Vc(%)"}},
        ChartPageCase{2, 896, {"Harmonic for Ia(%)", "Harmonic for Ib(%)", "Harmonic for Ic(%)"}}));

TEST_F(HarmonicFormTest, HiddenPageSendsNothingAndShowingItAgainStartsAtPhaseA)
{
    Select(1);
    // Wait until phase B's request is out, then go to the THD page.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<SimRequest> log = meter.sim.Log();
        return !log.empty() && log.back().start == 836;
    }));
    const std::size_t shown = meter.sim.Log().size();
    Select(0);
    EXPECT_FALSE(form->VoltagePage()->IsPolling());
    EXPECT_FALSE(form->CurrentPage()->IsPolling());
    EXPECT_TRUE(form->ThdPage()->IsPolling());
    ASSERT_TRUE(WaitForLog(shown + 1));
    EXPECT_EQ(LogFrom(shown).front().start, 800);

    const std::size_t hidden = meter.sim.Log().size();
    QTest::qWait(1600);
    std::vector<SimRequest> log = LogFrom(hidden);
    EXPECT_GE(log.size(), 2u);
    for (const SimRequest& r : log)
        EXPECT_EQ(r.start, 800);

    const std::size_t back = meter.sim.Log().size();
    Select(1);
    EXPECT_EQ(form->VoltagePage()->PhaseIndex(), 0);
    ASSERT_TRUE(WaitForLog(back + 2, 5000));
    log = LogFrom(back);
    EXPECT_EQ(log[0].start, 806);
    EXPECT_EQ(log[1].start, 836);

    // The current page never spoke.
    for (const SimRequest& r : meter.sim.Log())
        EXPECT_FALSE(r.start >= 896 && r.start <= 985) << r.start;
}

// Phase A's request gets no reply: its chart stays empty while the line settles (the next
// request waits until the line has been quiet for one reply window, ticks in between send
// nothing and the cycle moves on); then every phase fills with its own values.
TEST_F(HarmonicFormTest, FailedReplyKeepsThatPhasesChartAndTheCycleGoesOnOnceTheLineSettles)
{
    HoldRatios(meter.sim, 806);
    // Stop the THD page and let a reply still on its way go out, so that the fault strikes the
    // first voltage request (phase A).
    form->ThdPage()->hide();
    QTest::qWait(200);
    meter.sim.InjectFault(SimFault::NoReply, 1);
    const std::size_t before = meter.sim.Log().size();
    Select(1);

    const CHarmonicChartPage* page = form->VoltagePage();
    ASSERT_TRUE(WaitUntil(
        [&] { return Filled(page->Chart(0)) && Filled(page->Chart(1)) && Filled(page->Chart(2)); },
        10000));
    const std::vector<SimRequest> log = LogFrom(before);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0].start, 806);
    for (int phase = 0; phase < 3; ++phase)
        for (int i = 0; i < 30; ++i)
            EXPECT_NEAR(page->Chart(phase)->GetBarValue(i), RatioValue(phase, i + 2) / 10.0, 1e-9);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(HarmonicFormTest, InitialUpdateAgainRebuildsOnePollingPage)
{
    const std::size_t selected = meter.sim.Log().size();
    Select(2);
    // The current page's first request must have reached the meter before the rebuild, or the
    // meter could log it after the count below.
    ASSERT_TRUE(WaitUntil([&] {
        for (const SimRequest& r : LogFrom(selected))
            if (r.start == 896)
                return true;
        return false;
    }));
    form->OnInitialUpdate();
    EXPECT_EQ(form->findChildren<QTabWidget*>().size(), 1);
    EXPECT_EQ(form->findChildren<CHarmonicPageBase*>().size(), 3);
    EXPECT_EQ(form->findChildren<CBarChartCtrl*>().size(), 6);
    EXPECT_EQ(form->TabCtrl()->currentIndex(), 0);
    EXPECT_TRUE(form->ThdPage()->IsPolling());
    EXPECT_FALSE(form->VoltagePage()->IsPolling());
    EXPECT_FALSE(form->CurrentPage()->IsPolling());
    const std::size_t before = meter.sim.Log().size();
    QTest::qWait(1100);
    for (const SimRequest& r : LogFrom(before))
        EXPECT_EQ(r.start, 800);
}

// Hovering over a bar names its order and value in the balloon; the page is saved as a
// picture with the balloon drawn where it stands.
TEST_F(HarmonicFormTest, HoveringABarShowsItsOrderAndValue)
{
    meter.sim.SetRegisters(800, {35, 41, 29, 123, 98, 110});
    HoldRatios(meter.sim, 806);
    for (int order = 2; order <= 31; ++order) // a spectrum that looks like one
        for (int phase = 0; phase < 3; ++phase)
            meter.sim.SetRegister(RatioRegister(806, phase, order),
                                  order % 2 ? 300 / order + 10 * phase : 40 / order);
    const CGridCtrl* grid = form->ThdPage()->Grid();
    ASSERT_TRUE(WaitUntil([&] { return grid->GetCellText(3, 3) == "11.0%"; }));
    form->grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/harmonic_thd.png"));

    Select(1);
    CHarmonicChartPage* page = form->VoltagePage();
    ASSERT_TRUE(WaitUntil([&] { return Filled(page->Chart(2)); }, 8000));
    CBarChartCtrl* chart = page->Chart(0);
    const BarChartGeometry& g = chart->Layout();
    const int index = 3; // order 5
    const double scale = static_cast<double>(chart->width()) / g.width;
    const QPoint at(static_cast<int>((g.BarLeft(index) + g.barWidth / 2) * scale),
                    chart->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(chart->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    CChartTipWnd* tip = chart->TipWindow();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->ShownText(),
              QStringLiteral("NO.5\nValue:%1\n\n").arg(chart->GetBarValue(index), 0, 'f', 2));

    QPixmap shot = form->grab();
    QPainter p(&shot);
    p.drawPixmap(form->mapFromGlobal(tip->pos()), tip->grab());
    p.end();
    shot.save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/harmonic_voltage.png"));
}

TEST(HarmonicFormNoMeter, PollsSilently)
{
    SimulatedMeter meter(false);
    BoxRecorder boxes;
    CHarmonicForm form;
    form.OnInitialUpdate();
    form.show();
    for (int tab : {0, 1, 2, 0}) {
        form.TabCtrl()->setCurrentIndex(tab);
        QTest::qWait(700);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form.ThdPage()->Grid()->GetCellText(2, 1), "");
    EXPECT_EQ(form.VoltagePage()->Chart(0)->GetBarCount(), 0);
    EXPECT_EQ(form.CurrentPage()->Chart(0)->GetBarCount(), 0);
    EXPECT_TRUE(meter.sim.Log().empty());
}

} // namespace
