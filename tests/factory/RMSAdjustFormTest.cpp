// The calibration workbench against the simulated meter: a meter with analogue errors
// calibrated end to end, the ways a run stops, and the one-shot commands.
#include "factory/RMSAdjustForm.h"

#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

using Calib::Command;

namespace {

constexpr int kCalibrationTimeoutMs = 60000; // ten ticks of 800 ms and more on a busy machine
// The wait for a single tick of results or a single message, as opposed to a whole calibration.
constexpr int kTickTimeoutMs = 10000;

void Open(CRMSAdjustForm& form)
{
    // OnInitialUpdate is called by hand before show, so the grid and radios are built before
    // anything is checked.
    form.resize(760, 680);
    form.OnInitialUpdate();
    form.show();
}

void Click(const CRMSAdjustForm& form, Command command)
{
    // A missing or disabled button fails the test. Clicking a disabled QPushButton would otherwise
    // do nothing silently.
    QPushButton* b = form.CommandButton(command);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
    b->click();
}

QStringList Verdicts(const CRMSAdjustForm& form)
{
    QStringList v;
    // Collects the verdict column for rows 1 to kQuantities, skipping the header row.
    for (int row = 1; row <= Calib::kQuantities; ++row)
        v << form.Grid()->GetCellText(row, Calib::kColVerdict);
    return v;
}

bool AllOk(const CRMSAdjustForm& form)
{
    // True only when every quantity row reads exactly "OK". Empty verdicts from before the first
    // tick count as not OK.
    return Verdicts(form) == QStringList(Calib::kQuantities, QStringLiteral("OK"));
}

// One function-16 request as its start register and values. The defaulted == and the << below let
// vectors of writes be compared and printed by gtest.
struct Write
{
    int start;
    std::vector<int> values;
    friend bool operator==(const Write&, const Write&) = default;
};

std::ostream& operator<<(std::ostream& os, const Write& w)
{
    os << w.start << ":";
    for (int v : w.values)
        os << " " << v;
    return os;
}

std::vector<Write> Writes(const std::vector<SimRequest>& log)
{
    std::vector<Write> w;
    for (const SimRequest& r : log)
        if (r.function == 16)
            w.push_back({r.start, r.values});
    return w;
}

std::vector<int> Keyed(std::vector<int> data)
{
    // Puts 52 ahead of the data, the first value of every coefficient block write in these
    // expectations.
    data.insert(data.begin(), 52);
    return data;
}

bool IsMeasureRead(const SimRequest& r)
{
    // The periodic measurement read: function 3, 25 registers from 0. It is the first request of a
    // run.
    return r.function == 3 && r.start == 0 && r.count == 25;
}

// Commands disabled while a run is active: all but 停止, 死区设置 and 使用说明.
void ExpectCommandsEnabled(const CRMSAdjustForm& form, bool enabled)
{
    for (int c = 0; c < Calib::kCommandCount; ++c) {
        const auto command = static_cast<Command>(c);
        // A command stays enabled during a run when DisabledDuringRuns is false for it, so it is
        // checked only when enabled is false.
        const bool expected = enabled || !Calib::DisabledDuringRuns(command);
        EXPECT_EQ(form.CommandButton(command)->isEnabled(), expected)
            << form.CommandButton(command)->text().toStdString();
    }
}

void SaveGrab(QWidget& w, const char* name)
{
    // The output directory and the file name are joined into the image path.
    w.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/") + name);
}

} // namespace

TEST(RMSAdjustForm, OpensIdleWithItsGridAndChoices)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    CRMSAdjustForm form;
    Open(form);
    const CGridCtrl* grid = form.Grid();
    ASSERT_TRUE(grid);
    // Row 0 is the header, so rows 1 to 19 are the quantities, numbered in column 0.
    EXPECT_EQ(grid->GetRowCount(), 20);
    EXPECT_EQ(grid->GetColumnCount(), 9);
    EXPECT_EQ(grid->GetCellText(0, 7), "引用误差(%)");
    EXPECT_EQ(grid->GetCellText(19, 0), "19");
    EXPECT_EQ(grid->GetCellText(10, 1), "A相有功功率");
    EXPECT_EQ(grid->GetCellText(13, 4), "var");
    EXPECT_EQ(grid->GetCellText(19, 5), "");
    EXPECT_EQ(grid->GetCellBackColour(4, 1), QColor(190, 210, 130));
    EXPECT_FALSE(grid->IsEditable());
    // The default choices are button 3 in the voltage group, 1 in the current group and 0 in the
    // angle group.
    EXPECT_TRUE(form.RadioButton(0, 3)->isChecked());
    EXPECT_TRUE(form.RadioButton(1, 1)->isChecked());
    EXPECT_TRUE(form.RadioButton(2, 0)->isChecked());
    // Nothing runs until a command starts it.
    EXPECT_FALSE(form.IsTimer1Active());
    ExpectCommandsEnabled(form, true);
    // Nothing goes on the line until a command asks for it.
    QTest::qWait(300);
    EXPECT_TRUE(meter.sim.Log().empty());
}

// The technician's procedure on a meter 3 % high in voltage, 2 % low in current and 1.5° behind:
// restore, gain at "1.0", phase at "0.5L" with the source at 60° lag, test: every row OK, and
// the meter received exactly the writes of the procedure.
TEST(RMSAdjustForm, CalibratesAMeterWithErrorsUntilEveryRowIsOk)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    // 3 % high in voltage, 2 % low in current, 1.5° behind, as the test's description says.
    meter.sim.SetMeterError(3, -2, 1.5);
    meter.sim.SetSource(220, 1, 0, 50);
    BoxRecorder boxes;
    CRMSAdjustForm form;
    Open(form);

    // The restores put the gain and phase blocks at their default values. These are the first two
    // writes expected below, and neither shows a box.
    Click(form, Command::RestoreGains);
    Click(form, Command::RestorePhase);
    EXPECT_TRUE(boxes.boxes.empty());

    Click(form, Command::GainCalib);
    // Once the gain calibration starts, every command disabled during runs is greyed out.
    ExpectCommandsEnabled(form, false);
    ASSERT_TRUE(WaitUntil([&] { return boxes.boxes.size() == 1; }, kCalibrationTimeoutMs));
    EXPECT_EQ(boxes.boxes[0].text, "校准完成!");
    EXPECT_EQ(boxes.boxes[0].caption, "提示");
    EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Information);
    // The calibration goes on as a meter test.
    EXPECT_TRUE(form.IsTimer1Active());
    EXPECT_EQ(form.Run().Mode(), Calib::RunMode::MeterTest);

    // The phase step needs the source lagging 60° and 0.5L chosen. 相位校准 is disabled during a run,
    // so the meter test is stopped first.
    meter.sim.SetSource(220, 1, 60, 50);
    form.RadioButton(2, Calib::kAngle05L)->click();
    Click(form, Command::Stop);
    Click(form, Command::PhaseCalib);
    ASSERT_TRUE(WaitUntil([&] { return boxes.boxes.size() == 2; }, kCalibrationTimeoutMs));
    EXPECT_EQ(boxes.boxes[1].text, "校准完成!");

    // The test that follows: every row within its error.
    EXPECT_TRUE(WaitUntil([&] { return AllOk(form); }, kTickTimeoutMs))
        << Verdicts(form).join(' ').toStdString();
    Click(form, Command::Stop);
    EXPECT_EQ(boxes.boxes.size(), 2u);

    const std::vector<SimRequest> log = meter.sim.Log();
    // The final register contents. The gain and phase calibration writes are expected to carry
    // exactly these values.
    const std::vector<int> gains = meter.sim.Registers(1000, 13);
    const std::vector<int> factors = meter.sim.Registers(1017, 6);
    // In order: 增益恢复, 角度恢复, the two enable writes, the gain calibration's gains and the phase
    // calibration's factors. The phase run does not write the gain block again.
    const std::vector<Write> expected = {
        {1000, Keyed({18500, 18500, 18500, 15400, 15400, 15400, 18000, 18000, 18000, 1521, 18500,
                      18500, 18500})},
        {1017, Keyed({25000, 0, 25000, 0, 25000, 0})},
        {503, {52, 888}},
        {503, {52, 888}},
        {1000, Keyed(gains)},
        {1017, Keyed(factors)},
    };
    EXPECT_EQ(Writes(log), expected);
    // Calibrated gains move away from the default in the direction of the error: lower for a
    // voltage read high, higher for a current read low.
    EXPECT_LT(gains[0], 18500); // voltage read high
    EXPECT_GT(gains[3], 15400); // current read low

    // The two enable writes come straight before the gain run's first request; the phase run
    // sends none; each calibration write follows a read of the coefficient block.
    std::size_t enable = 0;
    // Finds the first enable write (start 503). The second must follow at once, and the next
    // request is the first measure read.
    while (log[enable].start != 503)
        ++enable;
    EXPECT_EQ(log[enable + 1].start, 503);
    EXPECT_TRUE(IsMeasureRead(log[enable + 2]));
    for (std::size_t i = 0; i < log.size(); ++i) {
        // Every write to 1000, and every write to 1017 after the enables, must be preceded by a
        // 21-register read from 1000. The restore write to 1017 is excluded.
        const bool coefficientWrite =
            log[i].function == 16 &&
            (log[i].start == 1000 ||
             (log[i].start == 1017 && i > enable)); // 角度恢复 reads nothing
        if (!coefficientWrite)
            continue;
        ASSERT_GT(i, 0u);
        EXPECT_EQ(log[i - 1].function, 3);
        EXPECT_EQ(log[i - 1].start, 1000);
        EXPECT_EQ(log[i - 1].count, 21);
    }
}

TEST(RMSAdjustForm, MeterTestShowsOkAndNgRows)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    // 0.1 % high in voltage and 2 % low in current, with no angle error, so only the current rows
    // should fail.
    meter.sim.SetMeterError(0.1, -2, 0);
    meter.sim.SetSource(220, 1, 0, 50);
    BoxRecorder boxes;
    CRMSAdjustForm form;
    Open(form);
    Click(form, Command::MeterTest);
    ExpectCommandsEnabled(form, false);
    const CGridCtrl* grid = form.Grid();
    // The last row's verdict filling in shows that a whole tick has reached the grid.
    ASSERT_TRUE(WaitUntil([&] { return !grid->GetCellText(19, 8).isEmpty(); }, kTickTimeoutMs));
    EXPECT_EQ(grid->GetCellText(1, 2), "220.00");
    // 220 V read 0.1 % high gives 220.22. The error column shows 0.100, which is within limits, so
    // the row is OK.
    EXPECT_EQ(grid->GetCellText(1, 3), "220.22");
    EXPECT_EQ(grid->GetCellText(1, 6), "0.100");
    EXPECT_EQ(grid->GetCellText(1, 8), "OK");
    // 1 A read 2 % low gives 0.980, and the verdict is NG on red. Rows that pass keep the normal
    // green.
    EXPECT_EQ(grid->GetCellText(7, 3), "0.980");
    EXPECT_EQ(grid->GetCellText(7, 8), "NG");
    EXPECT_EQ(grid->GetCellBackColour(7, 8), QColor(255, 0, 0));
    EXPECT_EQ(grid->GetCellBackColour(4, 8), QColor(190, 210, 130));
    // Reactive power at "1.0": judged by its reference error.
    EXPECT_EQ(grid->GetCellText(13, 7), "0.000");
    EXPECT_EQ(grid->GetCellText(13, 8), "OK");
    EXPECT_EQ(grid->GetCellText(19, 8), "OK");
    SaveGrab(form, "workbench_meter_test.png");
    Click(form, Command::Stop);
    // 停止 ends the timer and enables every command again, and it raises no box.
    EXPECT_FALSE(form.IsTimer1Active());
    ExpectCommandsEnabled(form, true);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(RMSAdjustForm, RunsEndWithTheirMessage)
{
    struct Case
    {
        const char* what;
        Command start;
        std::function<void(CRMSAdjustForm&, MeterSimulator&)> disturb;
        const char* text; // null: no message
    };
    const Case cases[] = {
        {"meter stops answering during a calibration", Command::GainCalib,
         [](CRMSAdjustForm&, MeterSimulator& s) { s.InjectFault(SimFault::NoReply, -1); },
         "无法读取仪表数据！"},
        {"meter stops answering", Command::MeterTest,
         [](CRMSAdjustForm&, MeterSimulator& s) { s.InjectFault(SimFault::NoReply, -1); },
         "无法读取仪表数据！"},
        {"no signal during a gain calibration", Command::GainCalib,
         [](CRMSAdjustForm&, MeterSimulator& s) { s.SetSource(0, 0, 0, 50); }, "未加载信号！"},
        {"dead-zone settings during a calibration", Command::GainCalib,
         [](CRMSAdjustForm& f, MeterSimulator&) {
             // The modal dead-zone dialog opens once the run has stopped; close it.
             QTimer::singleShot(0, [] {
                 // Queued before the click: if the click opens a modal dialog and waits on it, the
                 // event loop still runs this closer.
                 if (WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }))
                     QApplication::activeModalWidget()->close();
             });
             f.CommandButton(Command::DeadZone)->click();
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        meter.sim.SetSource(220, 1, c.start == Command::PhaseCalib ? 60 : 0, 50);
        BoxRecorder boxes;
        CRMSAdjustForm form;
        Open(form);
        if (c.start == Command::PhaseCalib)
            form.RadioButton(2, Calib::kAngle05L)->click();
        Click(form, c.start);
        const CGridCtrl* grid = form.Grid();
        // Waits until the first tick filled row 1's meter value, so each disturbance hits a run
        // already in progress.
        ASSERT_TRUE(WaitUntil([&] { return !grid->GetCellText(1, 3).isEmpty(); }, kTickTimeoutMs));
        c.disturb(form, meter.sim);
        if (c.text) {
            ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }, kTickTimeoutMs));
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(boxes.boxes[0].caption, "警告");
            EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Stop);
        }
        // Every case, including the dead-zone one without a message, must leave the run stopped
        // and the commands enabled.
        EXPECT_FALSE(form.IsTimer1Active());
        EXPECT_FALSE(form.Run().IsRunning());
        ExpectCommandsEnabled(form, true);
        // Nothing was calibrated.
        for (const Write& w : Writes(meter.sim.Log()))
            EXPECT_EQ(w.start, 503);
        QTest::qWait(1000);
        // After a further second there is still at most one box, so a stopped run reports once.
        EXPECT_LE(boxes.boxes.size(), 1u);
    }
}

TEST(RMSAdjustForm, OneShotCommandsTrustOnlyTheMetersEcho)
{
    struct Case
    {
        Command command;
        bool answers;
        std::vector<Write> writes; // what reaches the meter
        const char* text;          // null: no message
    };
    const Case cases[] = {
        {Command::RestoreGains,
         true,
         {{1000, Keyed({18500, 18500, 18500, 15400, 15400, 15400, 18000, 18000, 18000, 1521, 18500,
                        18500, 18500})}},
         nullptr},
        {Command::RestoreUser, true, {{9002, {52, 888}}}, nullptr},
        {Command::RestoreFactory, true, {{9003, {52, 888}}}, nullptr},
        {Command::RestoreFactory, false, {{9003, {52, 888}}}, "无法读取仪表数据!"},
        {Command::RestorePhase,
         false,
         {{1017, Keyed({25000, 0, 25000, 0, 25000, 0})}},
         "无法读取仪表数据!"},
        {Command::RestoreGains, false, {}, "无法读取仪表数据!"},
        {Command::ClearEnergy, true, {{252, {78}}, {251, {888}}}, "清除成功！"},
        {Command::ClearEnergy, false, {{252, {78}}}, "无法读取仪表数据!"},
    };
    for (const Case& c : cases) {
        // The trace names the command and adds ", silent" when the meter does not answer.
        SCOPED_TRACE(Calib::CommandCaption(c.command) + std::string(c.answers ? "" : ", silent"));
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        if (!c.answers)
            meter.sim.InjectFault(SimFault::NoReply, -1);
        BoxRecorder boxes;
        // Yes answers the wipe question that some commands ask before sending.
        boxes.answers = {MsgResult::Yes}; // to the question of a command that wipes
        CRMSAdjustForm form;
        Open(form);
        Click(form, c.command);
        // A silent meter gets no gain restore at all, because the block read before it fails.
        // Restore phase and the wipe restores still send their write and then report. The energy
        // clear stops after its first frame.
        EXPECT_EQ(Writes(meter.sim.Log()), c.writes);
        if (Calib::WipeQuestion(c.command))
            boxes.boxes.erase(boxes.boxes.begin());
        if (c.text) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.text));
            const bool cleared = c.answers && c.command == Command::ClearEnergy;
            // Only a successful energy clear reports as KRV68 with no icon. Every failure reports
            // as 警告 with the stop icon.
            EXPECT_EQ(boxes.boxes[0].caption, cleared ? "KRV68" : "警告");
            EXPECT_EQ(boxes.boxes[0].icon, cleared ? MsgIcon::None : MsgIcon::Stop);
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
        EXPECT_FALSE(form.IsTimer1Active());
    }
}

// The commands that wipe the meter ask first (是/否, 否 the default): 否 sends nothing, 是 sends
// the documented frames, the demand clear 200 ms after the energy clear.
TEST(RMSAdjustForm, CommandsThatWipeAskFirst)
{
    struct Case
    {
        Command command;
        const char* question;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {Command::RestoreFactory,
         "恢复默认系数将清除电度与需量，并把用户参数和校表系数恢复为出厂值。继续吗？",
         {{9003, {52, 888}}}},
        {Command::RestoreUser,
         "将用户参数（CT、通讯地址、波特率等）恢复为默认值。继续吗？",
         {{9002, {52, 888}}}},
        {Command::ClearEnergy,
         "清除仪表的电度与需量？此操作不能撤销。",
         {{252, {78}}, {251, {888}}}},
    };
    for (const Case& c : cases) {
        // Each answer gets a fresh meter and form, so No and Yes are checked independently.
        for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
            SCOPED_TRACE(Calib::CommandCaption(c.command) +
                         std::string(answer == MsgResult::Yes ? " 是" : " 否"));
            SimulatedMeter meter;
            ASSERT_TRUE(meter.ok);
            BoxRecorder boxes;
            boxes.answers = {answer};
            CRMSAdjustForm form;
            Open(form);
            Click(form, c.command);
            ASSERT_FALSE(boxes.boxes.empty());
            const MessageRecord& q = boxes.boxes[0];
            EXPECT_EQ(q.text, QString::fromUtf8(c.question));
            EXPECT_EQ(q.caption, "KRV68");
            EXPECT_EQ(q.icon, MsgIcon::Question);
            EXPECT_EQ(q.buttons, MsgButtons::YesNo);
            EXPECT_EQ(q.defaultButton, MsgResult::No);
            const std::vector<SimRequest> log = meter.sim.Log();
            if (answer == MsgResult::No) {
                // With 否, not even a read goes out.
                EXPECT_TRUE(log.empty());
                continue;
            }
            EXPECT_EQ(Writes(log), c.writes);
            // Only the energy clear has two frames. Its second goes out at least 200 ms after the
            // first.
            if (c.writes.size() == 2) {
                EXPECT_GE(log[1].time - log[0].time, std::chrono::milliseconds(200));
            }
        }
    }
}

// A bench set wrong, or changed during a calibration: the run stops with the message that says
// so, and no coefficient reaches the meter.
TEST(RMSAdjustForm, BenchMistakesWriteNoCoefficient)
{
    struct Case
    {
        const char* what;
        Command start;
        int voltageStep;
        int currentStep;
        double lag; // of the source
        double amps;
        std::function<void(CRMSAdjustForm&, MeterSimulator&)> midRun;
        const char* text;
    };
    const auto none = [](CRMSAdjustForm&, MeterSimulator&) {};
    const char* implausible = "校准偏差过大，请检查标准源与接线!";
    const char* changed = "测试点已改变，校准已停止!";
    // The normal bench here is voltage button 3, current button 4 and a source of 220 V and 5 A.
    // Each case changes one of these at the start, or changes something mid-run through midRun.
    const Case cases[] = {
        {"voltage step 80 %", Command::GainCalib, 2, 4, 0, 5, none, implausible},
        {"voltage step 120 %", Command::GainCalib, 4, 4, 0, 5, none, implausible},
        {"current step 20 % for a source at 100 %", Command::GainCalib, 3, 1, 0, 5, none,
         implausible},
        {"source at 5 A for 1 A", Command::GainCalib, 3, 4, 0, 25, none, implausible},
        {"PF left at 1.0 for the phase", Command::PhaseCalib, 3, 4, 0, 5, none, implausible},
        {"source at 0.866L during the gain", Command::GainCalib, 3, 4, 30, 5, none, implausible},
        {"radio changed during the gain", Command::GainCalib, 3, 4, 0, 5,
         [](CRMSAdjustForm& f, MeterSimulator&) { f.RadioButton(1, 3)->click(); }, changed},
        {"power-factor radio changed during the phase", Command::PhaseCalib, 3, 4, 60, 5,
         [](CRMSAdjustForm& f, MeterSimulator&) { f.RadioButton(2, Calib::kAngleUnity)->click(); },
         changed},
        {"standard source changed during the gain", Command::GainCalib, 3, 4, 0, 5,
         [](CRMSAdjustForm&, MeterSimulator& s) { s.SetSource(176, 5, 0, 50); }, implausible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedMeter meter;
        ASSERT_TRUE(meter.ok);
        // The meter has errors, so a calibration run on a correct bench would write coefficients.
        meter.sim.SetMeterError(2, -1, 1);
        meter.sim.SetSource(220, c.amps, c.lag, 50);
        BoxRecorder boxes;
        CRMSAdjustForm form;
        Open(form); // the source dialog's 220 V, 5 A
        form.RadioButton(0, c.voltageStep)->click();
        form.RadioButton(1, c.currentStep)->click();
        if (c.start == Command::PhaseCalib)
            form.RadioButton(2, Calib::kAngle05L)->click();
        Click(form, c.start);
        const CGridCtrl* grid = form.Grid();
        // A mistake on the bench may be refused before any tick, so a box ends this wait too.
        ASSERT_TRUE(
            WaitUntil([&] { return !grid->GetCellText(1, 3).isEmpty() || !boxes.boxes.empty(); },
                      kTickTimeoutMs));
        c.midRun(form, meter.sim);
        // The calibration timeout is used because the mistake may show only after several ticks.
        ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }, kCalibrationTimeoutMs));
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.boxes[0].caption, "警告");
        EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Stop);
        EXPECT_FALSE(form.IsTimer1Active());
        ExpectCommandsEnabled(form, true);
        // However the run ends, only enable writes reached the meter.
        for (const Write& w : Writes(meter.sim.Log()))
            EXPECT_EQ(w.start, 503);
    }
}

// A second phase calibration would undo the first: it starts only from neutral phase factors.
TEST(RMSAdjustForm, PhaseCalibrationNeedsNeutralFactors)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    meter.sim.SetSource(220, 1, 60, 50);
    // The first two factors differ from the 25000, 0 that 角度恢复 writes, so the factors are not
    // neutral.
    meter.sim.SetRegisters(1017, {24987, 0xFFF3, 25000, 0, 25000, 0});
    BoxRecorder boxes;
    CRMSAdjustForm form;
    Open(form);
    form.RadioButton(2, Calib::kAngle05L)->click();
    Click(form, Command::PhaseCalib);
    // The refusal comes at once from the click, so no wait is needed, and no run or timer starts.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "请先点击“角度恢复”恢复默认角差!");
    EXPECT_EQ(boxes.boxes[0].caption, "警告");
    EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(form.IsTimer1Active());
    ExpectCommandsEnabled(form, true);
    // Only the read of the factors went out.
    const std::vector<SimRequest> log = meter.sim.Log();
    // The only request was a read of the six factors at 1017. Nothing was enabled or written.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].function, 3);
    EXPECT_EQ(log[0].start, 1017);
    EXPECT_EQ(log[0].count, 6);
}
