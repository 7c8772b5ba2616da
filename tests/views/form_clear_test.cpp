// The "Clear" commands of the energy and demand views: a question first (No sends nothing),
// then exactly one write of the command register, success reported only when the meter echoed
// that very write, and polling resumed.
#include "form_monitor_support.h"
#include "views/DMDForm.h"
#include "views/TimeEForm.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

// One view under test: the factory that builds it, the register and value the Clear button must
// write in a single request, a register the meter zeroes on that command, and the question asked
// before anything is sent.
struct ClearForm
{
    const char* name;
    std::function<std::unique_ptr<CFormBase>()> make;
    int reg;
    int value;
    int cleared;          // a register the command zeroes in the meter
    int row, col;         // its cell
    const char* zeroText; // what the cell shows once cleared
    const char* question;
};

// How the meter treats the clear. Silent and EchoesAnotherRegister are faults injected just before
// the click. Absent builds the SimulatedMeter with false, so there is no meter at all.
enum class Meter
{
    Echoes,
    Silent,
    EchoesAnotherRegister,
    Absent
};

// Pairs one meter behaviour with the last message box expected after Yes. Only the "meter echoes"
// entry expects "Clear Succeed!"; every other entry expects a Stop-icon warning.
struct Outcome
{
    const char* what;
    Meter meter;
    const char* text;
    const char* caption;
    MsgIcon icon;
};

// Each entry is checked against the meter's request log. For energy, one click must log exactly
// one function-16 request with start 252 and values {78}.
const ClearForm kForms[] = {
    {"energy", [] { return std::make_unique<CTimeEForm>(); }, 252, 78, 29, 1, 1, "0.0kWh",
     "Clear the energy counters of the meter? This cannot be undone."},
    {"demand", [] { return std::make_unique<CDMDForm>(); }, 251, 888, 700, 2, 1, "0.000A",
     "Clear the demand records of the meter? This cannot be undone."},
};

const Outcome kOutcomes[] = {
    {"meter echoes", Meter::Echoes, "Clear Succeed!", "KRV68", MsgIcon::None},
    {"meter silent", Meter::Silent, "Communication failed!", "Warning", MsgIcon::Stop},
    {"meter echoes another register", Meter::EchoesAnotherRegister, "Communication failed!",
     "Warning", MsgIcon::Stop},
    {"no meter", Meter::Absent, "Communication failed!", "Warning", MsgIcon::Stop},
};

// Returns the button only when the form has exactly one push button and its text is "Clear". A
// second button or another label gives null, which the callers' ASSERT_TRUE reports as a failure.
QPushButton* ClearButton(const CFormBase& form)
{
    const QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    return buttons.size() == 1 && buttons.front()->text() == "Clear" ? buttons.front() : nullptr;
}

// Every form is run against every outcome, 2 × 4 = 8 cases, each with a fresh simulated meter, box
// recorder and form.
TEST(MonitorClear, WritesTheCommandAndReportsTheMetersEcho)
{
    for (const ClearForm& f : kForms) {
        for (const Outcome& o : kOutcomes) {
            SCOPED_TRACE(std::string(f.name) + ", " + o.what);
            SimulatedMeter meter(o.meter != Meter::Absent);
            ASSERT_TRUE(meter.ok);
            meter.sim.SetLive(false);
            meter.sim.SetRegister(40, 1);
            meter.sim.SetRegister(f.cleared, 1234);
            BoxRecorder boxes;
            std::unique_ptr<CFormBase> form = f.make();
            OpenForm(*form);
            const CGridCtrl* grid = GridOf(*form);
            ASSERT_TRUE(grid);
            QPushButton* clear = ClearButton(*form);
            ASSERT_TRUE(clear);
            // Waits for a first reading so that the click comes while polling works. With no meter
            // the cell never fills, so waiting would only time out.
            if (o.meter != Meter::Absent) {
                ASSERT_TRUE(WaitUntil([&] { return !grid->GetCellText(f.row, f.col).isEmpty(); }));
            }
            // The faults are injected after the first reading, so only requests sent from here on
            // are affected.
            if (o.meter == Meter::Silent)
                meter.sim.InjectFault(SimFault::NoReply, -1);
            if (o.meter == Meter::EchoesAnotherRegister)
                meter.sim.InjectFault(SimFault::OtherEcho, -1);
            // In the no-meter case the demand view has already shown its opening failure, so the
            // boxes are counted from this point.
            const std::size_t before = boxes.boxes.size();
            // Empties the log so that only writes caused by the click are counted.
            meter.sim.ClearLog();
            boxes.answers = {MsgResult::Yes};

            clear->click();

            // Exactly two boxes: the question, then the result.
            ASSERT_EQ(boxes.boxes.size(), before + 2);
            EXPECT_EQ(boxes.boxes[before].text, f.question);
            EXPECT_EQ(boxes.boxes.back().text, o.text);
            EXPECT_EQ(boxes.boxes.back().caption, o.caption);
            EXPECT_EQ(boxes.boxes.back().icon, o.icon);
            EXPECT_EQ(boxes.boxes.back().buttons, MsgButtons::Ok);
            // With no meter nothing reaches a log, so only the boxes can be checked.
            if (o.meter == Meter::Absent)
                continue;
            // The command is the only write.
            const std::vector<SimRequest> writes = RequestsOf(meter.sim, 16);
            // Function 16 is the Modbus write of multiple registers.
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].address, 1);
            EXPECT_EQ(writes[0].start, f.reg);
            EXPECT_EQ(writes[0].values, std::vector<int>{f.value});
            // The polling timer runs after the clear whatever the outcome.
            EXPECT_TRUE(form->IsTimer1Active());
            // Polling goes on; the meter obeyed the command even when its echo was lost.
            meter.sim.ClearFaults();
            // zeroText is the cleared register's 0 as the view formats it, for example "0.0kWh"
            // for energy.
            EXPECT_TRUE(WaitUntil([&] { return grid->GetCellText(f.row, f.col) == f.zeroText; }));
        }
    }
}

// No (or Esc, or Enter on the default button) sends nothing and the view keeps polling.
TEST(MonitorClear, AnsweringNoSendsNothing)
{
    for (const ClearForm& f : kForms) {
        SCOPED_TRACE(f.name);
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        meter.sim.SetRegister(f.cleared, 1234);
        // This recorder answers every question with No.
        BoxRecorder boxes(MsgResult::No);
        std::unique_ptr<CFormBase> form = f.make();
        OpenForm(*form);
        const CGridCtrl* grid = GridOf(*form);
        ASSERT_TRUE(grid);
        ASSERT_TRUE(WaitUntil([&] { return !grid->GetCellText(f.row, f.col).isEmpty(); }));
        const QString shown = grid->GetCellText(f.row, f.col);
        meter.sim.ClearLog();

        ClearButton(*form)->click();

        ASSERT_EQ(boxes.boxes.size(), 1u);
        const MessageRecord& box = boxes.boxes[0];
        EXPECT_EQ(box.text, f.question);
        EXPECT_EQ(box.caption, "KRV68");
        EXPECT_EQ(box.icon, MsgIcon::Question);
        EXPECT_EQ(box.buttons, MsgButtons::YesNo);
        EXPECT_EQ(box.defaultButton, MsgResult::No);
        EXPECT_TRUE(form->IsTimer1Active());
        // Only after three further requests is the absence of a function-16 write meaningful.
        EXPECT_TRUE(WaitForMoreRequests(meter.sim, 3));
        EXPECT_TRUE(RequestsOf(meter.sim, 16).empty());
        // The register set to 1234 before opening is untouched.
        EXPECT_EQ(meter.sim.Register(f.cleared), 1234);
        EXPECT_EQ(grid->GetCellText(f.row, f.col), shown);
    }
}

// A demand view whose opening read failed does not start polling when the operator clears.
TEST(MonitorClear, DemandClearDoesNotStartPollingWithoutCtRatio)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    // A single NoReply fails only the opening read, so the clear's write still gets its echo.
    meter.sim.InjectFault(SimFault::NoReply, 1);
    BoxRecorder boxes;
    CDMDForm form;
    OpenForm(form);
    ASSERT_EQ(boxes.Texts(), QStringList{"Communication failed!"});
    boxes.answers = {MsgResult::Yes};
    ClearButton(form)->click();
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"Communication failed!", kDemandClearQuestion, "Clear Succeed!"}));
    EXPECT_FALSE(form.IsTimer1Active());
    const std::size_t heard = meter.sim.Log().size();
    // 1500 ms spans three of the demand view's 500 ms polling periods.
    PumpFor(1500);
    EXPECT_EQ(meter.sim.Log().size(), heard);
}

// Divides the span from the first to the last request by the number of gaps: 5 requests over 2000
// ms give 500. Callers wait for at least four or five requests first.
double MeanGapMs(const std::vector<SimRequest>& requests)
{
    using Ms = std::chrono::duration<double, std::milli>;
    return Ms(requests.back().time - requests.front().time).count() /
           static_cast<double>(requests.size() - 1);
}

// The energy view polls once a second, and twice a second after a clear.
TEST(MonitorClear, EnergyViewPollsFasterAfterClear)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    BoxRecorder boxes;
    CTimeEForm form;
    OpenForm(form);
    // Four requests give three gaps, enough for a mean.
    ASSERT_TRUE(WaitUntil([&] { return meter.sim.Log().size() >= 4; }, 15000));
    // 850 rather than 1000 allows timers that fire a little early.
    EXPECT_GT(MeanGapMs(meter.sim.Log()), 850);
    boxes.answers = {MsgResult::Yes};
    ClearButton(form)->click();
    // Cleared after the click, so the write and the slower polls are dropped.
    meter.sim.ClearLog();
    // Only function-3 reads are counted, which leaves out the clear's own write.
    ASSERT_TRUE(WaitUntil([&] { return RequestsOf(meter.sim, 3).size() >= 5; }, 15000));
    EXPECT_LT(MeanGapMs(RequestsOf(meter.sim, 3)), 750);
    EXPECT_EQ(boxes.Texts(), (QStringList{kEnergyClearQuestion, "Clear Succeed!"}));
}

} // namespace
