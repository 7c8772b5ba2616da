// The DI/DO view against the simulated meter: the lamps follow the relay state word and the
// digital inputs, the two reads alternate, and "Testing" drives the relays.
#include "views/StatusForm.h"
#include "comm/CommGlobals.h"
#include "tests/support/FormTestSupport.h"
#include "views/LedCtrl.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

struct Lamps
{
    bool di0, di1, do0, do1;
};

bool Show(const CStatusForm& form, Lamps want)
{
    return form.InputLamp(0)->IsOn() == want.di0 && form.InputLamp(1)->IsOn() == want.di1 &&
           form.RelayLamp(0)->IsOn() == want.do0 && form.RelayLamp(1)->IsOn() == want.do1;
}

class StatusFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
    }

    // The meter's relay word and inputs.
    void Hold(Lamps state)
    {
        meter.sim.SetRegister(38, (state.do0 ? 1 : 0) | (state.do1 ? 2 : 0));
        meter.sim.SetInput(0, state.di0);
        meter.sim.SetInput(1, state.di1);
    }

    std::unique_ptr<CStatusForm> Open()
    {
        auto form = std::make_unique<CStatusForm>();
        form->resize(form->minimumSize());
        form->OnInitialUpdate();
        form->show();
        return form;
    }

    bool WaitForLog(std::size_t n, int timeoutMs = 5000) const
    {
        return WaitUntil([&] { return meter.sim.Log().size() >= n; }, timeoutMs);
    }

    SimulatedMeter meter;
    BoxRecorder boxes;
};

TEST_F(StatusFormTest, LampsFollowTheRelayWordAndTheInputs)
{
    Hold({true, false, false, true});
    const auto form = Open();

    for (CLedCtrl* lamp : {form->LegendOnLamp(), form->LegendOffLamp(), form->InputLamp(0),
                           form->InputLamp(1), form->RelayLamp(0), form->RelayLamp(1)}) {
        EXPECT_EQ(lamp->ColourId(), LedGeometry::Red);
        EXPECT_EQ(lamp->ShapeId(), LedGeometry::Circular);
        EXPECT_EQ(lamp->Period(), 200);
    }
    EXPECT_TRUE(form->LegendOnLamp()->IsOn());
    EXPECT_FALSE(form->LegendOffLamp()->IsOn());
    EXPECT_TRUE(Show(*form, {false, false, false, false}));

    ASSERT_TRUE(WaitUntil([&] { return Show(*form, {true, false, false, true}); }));
    form->RelayCheck(1)->click(); // only for the picture: nothing is sent
    QTest::qWait(300);            // a lamp repaint period
    form->grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/status_dido.png"));
    Hold({false, true, true, false});
    ASSERT_TRUE(WaitUntil([&] { return Show(*form, {false, true, true, false}); }));

    // One coil read at the opening, then the inputs and register 38 by turns.
    const std::vector<SimRequest> log = meter.sim.Log();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0].function, 1);
    EXPECT_EQ(log[0].start, 0);
    EXPECT_EQ(log[0].count, 2);
    for (std::size_t i = 1; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        const SimRequest& r = log[i];
        if (r.function == 2) {
            EXPECT_EQ(r.start, 0);
            EXPECT_EQ(r.count, 2);
        } else {
            EXPECT_EQ(r.function, 3);
            EXPECT_EQ(r.start, 38);
            EXPECT_EQ(r.count, 1);
        }
        if (i > 1) {
            EXPECT_NE(r.function, log[i - 1].function);
            EXPECT_GE(r.time - log[i - 1].time, 450ms);
        }
    }
    EXPECT_TRUE(form->LegendOnLamp()->IsOn());
    EXPECT_FALSE(form->LegendOffLamp()->IsOn());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The request toggle outlives the form: a view opened later, whichever way the toggle stands,
// still reads each reply with the check of the request that asked for it.
TEST_F(StatusFormTest, AViewOpenedLaterFollowsTheMeterWhateverTheToggle)
{
    for (const int toggle : {0, 1}) {
        SCOPED_TRACE(toggle);
        {
            Hold({false, false, false, false});
            const auto first = Open();
            ASSERT_TRUE(WaitUntil([&] { return CStatusForm::RequestToggle() == toggle; }));
        }
        Hold({toggle == 0, toggle == 1, toggle == 1, toggle == 0});
        const auto second = Open();
        ASSERT_TRUE(WaitUntil([&] {
            return Show(*second, {toggle == 0, toggle == 1, toggle == 1, toggle == 0});
        }));
    }
}

struct RelayTestCase
{
    bool relay0;
    bool relay1;
};

class StatusRelayTest : public StatusFormTest, public ::testing::WithParamInterface<RelayTestCase>
{
};

TEST_P(StatusRelayTest, TestingWritesTheCheckedStatesTwiceThenPollsAgain)
{
    const RelayTestCase c = GetParam();
    const bool wanted[2] = {c.relay0, c.relay1};
    Hold({false, false, !c.relay0, !c.relay1}); // the relays stand the other way
    const auto form = Open();
    ASSERT_TRUE(WaitForLog(3));

    // Ticking a box names its state and sends nothing.
    for (int i = 0; i < 2; ++i) {
        if (wanted[i])
            form->RelayCheck(i)->click();
        EXPECT_EQ(form->RelayCheck(i)->text(), wanted[i] ? "ON" : "OFF");
    }
    form->RelayCheck(0)->click();
    EXPECT_EQ(form->RelayCheck(0)->text(), c.relay0 ? "OFF" : "ON");
    form->RelayCheck(0)->click();
    EXPECT_EQ(form->RelayCheck(0)->text(), c.relay0 ? "ON" : "OFF");
    for (const SimRequest& r : meter.sim.Log())
        EXPECT_NE(r.function, 5);

    const std::size_t before = meter.sim.Log().size();
    const std::uint64_t errorsBefore = g_LinkHealth.Counters().Errors();
    form->TestButton()->click();
    EXPECT_TRUE(form->IsTimer1Active());
    ASSERT_TRUE(WaitForLog(before + 5)); // the four writes and the next poll
    const std::vector<SimRequest> log = meter.sim.Log();
    std::size_t first = before;
    while (first < log.size() && log[first].function != 5)
        ++first; // a poll written just before the press
    ASSERT_LE(first + 4, log.size());
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const SimRequest& r = log[first + k];
        EXPECT_EQ(r.function, 5);
        EXPECT_EQ(r.start, static_cast<int>(k % 2));
        ASSERT_EQ(r.values.size(), 1u);
        EXPECT_EQ(r.values[0], wanted[k % 2] ? 0xFF00 : 0x0000);
        if (k > 0) {
            EXPECT_GE(r.time - log[first + k - 1].time, 150ms);
        }
    }
    EXPECT_EQ(meter.sim.Coil(0), c.relay0);
    EXPECT_EQ(meter.sim.Coil(1), c.relay1);
    // Polling resumes and the relay lamps come to show the new states.
    ASSERT_TRUE(WaitUntil([&] {
        return form->RelayLamp(0)->IsOn() == c.relay0 && form->RelayLamp(1)->IsOn() == c.relay1;
    }));
    EXPECT_TRUE(boxes.boxes.empty());
    // The poll written before the press lost its reply to the writes: no link error for it.
    EXPECT_EQ(g_LinkHealth.Counters().Errors(), errorsBefore);
}

INSTANTIATE_TEST_SUITE_P(States, StatusRelayTest,
                         ::testing::Values(RelayTestCase{true, false}, RelayTestCase{false, true}));

TEST(StatusFormNoMeter, PollsAndTestsSilently)
{
    SimulatedMeter meter(false);
    BoxRecorder boxes;
    CStatusForm form;
    form.OnInitialUpdate();
    form.show();
    QTest::qWait(1200);
    form.RelayCheck(1)->click();
    form.TestButton()->click();
    QTest::qWait(1200);
    EXPECT_TRUE(form.IsTimer1Active());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Show(form, {false, false, false, false}));
    EXPECT_TRUE(meter.sim.Log().empty());

    // Opening again (the frame's New) rebuilds the view: one set of controls, boxes cleared.
    form.OnInitialUpdate();
    EXPECT_EQ(form.findChildren<CLedCtrl*>().size(), 6);
    EXPECT_EQ(form.findChildren<QCheckBox*>().size(), 2);
    EXPECT_FALSE(form.RelayCheck(1)->isChecked());
    EXPECT_EQ(form.RelayCheck(1)->text(), "OFF");
    EXPECT_TRUE(form.LegendOnLamp()->IsOn());
    EXPECT_TRUE(form.IsTimer1Active());
}

} // namespace
