// The factory device settings form against the simulated meter on a pseudo-terminal: what each
// "上传" shows, the exact write each "下设" sends and its read-back, refusals that send
// nothing, a meter that keeps its old values, and no meter at all.
#include "settings/SetDeviceForm.h"
#include "shell/DialogUnits.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCellNumeric.h"
#include "widgets/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <thread>

namespace {

using Id = CSetDeviceForm::ButtonId;

// Checks one logged request against its function code (3 for the reads and 16 for the writes in
// these tests), start register, register count and written values; a read carries no values, so
// the default empty list fits it.
void ExpectRequest(const SimRequest& r, int function, int start, int count,
                   const std::vector<int>& values = {})
{
    EXPECT_EQ(r.function, function);
    EXPECT_EQ(r.start, start);
    EXPECT_EQ(r.count, count);
    EXPECT_EQ(r.values, values);
}

// Gathers one column's texts from row 1 down, skipping row 0, the fixed header row, so for example
// the energy grid's five rows give four texts.
QStringList Column(const CGridCtrl& grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        texts << grid.GetCellText(row, col);
    return texts;
}

class SetDeviceFormTest : public ::testing::Test
{
protected:
    // Defaults to a connected meter; the no-meter fixture passes false and otherwise shares all of
    // this setup.
    explicit SetDeviceFormTest(bool connect = true) : meter(connect) {}

    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        // Sized to its minimum so the button and grid geometries checked later come out at their
        // laid-out places.
        form.resize(form.minimumSize());
        // Builds the groups, buttons and grids before the form is shown; a test may call it again
        // to rebuild from scratch.
        form.OnInitialUpdate();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Cleared last, so every test's log holds only the traffic its own presses cause.
        meter.sim.ClearLog();
    }

    // A real mouse click on the button, so the form's own click handling runs rather than a direct
    // call of the handler.
    void Press(Id id) { QTest::mouseClick(form.Button(id), Qt::LeftButton); }
    CGridCtrl& Energy() { return *form.EnergyGrid(); }
    CGridCtrl& Info() { return *form.InfoGrid(); }

    // The meter holds these for the reads.
    void LoadMeter()
    {
        // Current class and relay flag: {1, 0} reads back as class "1A" with the relay box
        // unticked.
        meter.sim.SetRegisters(1033, {1, 0});
        // Four 32-bit energy counters, low word first, each in tenths: 0x0012D687 is 1234567,
        // shown as 123456.7, and 0xFFFFFFFF is 4294967295, shown as 429496729.5.
        meter.sim.SetRegisters(29, {0xD687, 0x0012, 0xE0FF, 0x05F5, 0, 0, 0xFFFF, 0xFFFF});
        // Serial number, low word first: 0x00011170 is 70000, shown as "Sn70000".
        meter.sim.SetRegisters(9000, {0x1170, 0x0001});
        // Version registers: this one shows as "V2.10.5" and the next, 0x1203, as "V1.2.3".
        meter.sim.SetRegister(9004, 0x2A05);
        meter.sim.SetRegister(9005, 0x1203);
    }

    void ExpectOneBox(const char* text, MsgIcon icon)
    {
        // An ASSERT here ends only this helper, so a wrong count still lets the calling test run
        // on, with the failure recorded.
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.Texts().join('|').toStdString();
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(text));
        EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("警告"));
        EXPECT_EQ(boxes.boxes[0].icon, icon);
        // Emptied after the check, so each case in a loop starts with no boxes.
        boxes.boxes.clear();
    }

    SimulatedMeter meter;
    BoxRecorder boxes;
    CSetDeviceForm form;
};

class SetDeviceFormNoMeterTest : public SetDeviceFormTest
{
protected:
    // The same fixture with the meter left unconnected, for the "no meter at all" cases.
    SetDeviceFormNoMeterTest() : SetDeviceFormTest(false) {}
};

} // namespace

TEST_F(SetDeviceFormTest, OpensWithTheThreeGroupsAndSendsNothing)
{
    // Twice: the frame's New command builds the form again from scratch.
    for (int pass = 0; pass < 2; ++pass) {
        // Tags any failure with the pass, telling the first build apart from the rebuild.
        SCOPED_TRACE(pass);
        if (pass == 1)
            form.OnInitialUpdate();
        QStringList titles;
        for (const QGroupBox* box : form.findChildren<QGroupBox*>())
            titles << box->title();
        EXPECT_EQ(titles, (QStringList{"系统配置", "电流等级", "写电度", "仪表信息"}));

        QComboBox& combo = *form.CurrentClassCombo();
        EXPECT_EQ(combo.count(), 2);
        EXPECT_EQ(combo.itemText(0), "5A");
        EXPECT_EQ(combo.itemText(1), "1A");
        // No class is chosen until a read or the operator sets one, which is why a write with
        // nothing chosen is refused.
        EXPECT_EQ(combo.currentIndex(), -1);
        EXPECT_TRUE(combo.isEditable());
        EXPECT_EQ(form.RelayCheck()->text(), "继电器");
        EXPECT_FALSE(form.RelayCheck()->isChecked());
        EXPECT_EQ(form.RelayFlag(), 0);

        const struct
        {
            Id id;
            const char* text;
            QRect place;
            bool offered;
        } buttons[] = {
            {CSetDeviceForm::kReadConfig, "上传", MapDialogRect(88, 82, 50, 14), true},
            {CSetDeviceForm::kWriteConfig, "下设", MapDialogRect(177, 83, 50, 14), true},
            {CSetDeviceForm::kReadEnergy, "上传", MapDialogRect(72, 212, 50, 14), true},
            {CSetDeviceForm::kWriteEnergy, "下设", MapDialogRect(182, 212, 50, 14), true},
            {CSetDeviceForm::kReadMeterInfo, "上传", MapDialogRect(77, 345, 50, 14), true},
            {CSetDeviceForm::kWriteSerial, "下设", MapDialogRect(183, 345, 50, 14), true},
            {CSetDeviceForm::kRestoreDefaultCoef, "恢复默认系数", MapDialogRect(206, 395, 50, 14),
             false},
            {CSetDeviceForm::kRestoreUserParams, "恢复用户参数", MapDialogRect(109, 395, 50, 14),
             false},
        };
        // Eight buttons exist, and the two restore buttons are among them even though they are
        // neither shown nor enabled.
        EXPECT_EQ(form.findChildren<QPushButton*>().size(), 8);
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.id);
            QPushButton* button = form.Button(b.id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
            EXPECT_EQ(button->geometry(), b.place);
            EXPECT_EQ(button->isVisible(), b.offered);
            EXPECT_EQ(button->isEnabled(), b.offered);
        }

        EXPECT_EQ(Energy().geometry(), MapDialogRect(29, 120, 286, 81));
        ASSERT_EQ(Energy().GetRowCount(), 5);
        ASSERT_EQ(Energy().GetColumnCount(), 3);
        EXPECT_EQ(Column(Energy(), 0), (QStringList{"输入有功电度(kWh)", "输出有功电度(kWh)",
                                                    "输入无功电度(kVarh)", "输出无功电度(kVarh)"}));
        EXPECT_EQ(Column(Energy(), 1), QStringList(4, QString()));
        // Every energy set value starts at "100.0", a valid preset, so a download with untouched
        // presets gets past validation.
        EXPECT_EQ(Column(Energy(), 2), QStringList(4, "100.0"));

        EXPECT_EQ(Info().geometry(), MapDialogRect(42, 262, 258, 75));
        ASSERT_EQ(Info().GetRowCount(), 4);
        ASSERT_EQ(Info().GetColumnCount(), 3);
        EXPECT_EQ(Column(Info(), 0), (QStringList{"序列号SN", "软件版本", "硬件版本"}));
        // Only the serial row has a set value; the two version rows hold "/" and are not editable.
        EXPECT_EQ(Column(Info(), 2), (QStringList{"52", "/", "/"}));
        for (CGridCtrl* grid : {&Energy(), &Info()}) {
            EXPECT_EQ(grid->GetFixedRowCount(), 1);
            EXPECT_EQ(grid->GetFixedColumnCount(), 1);
            EXPECT_EQ(grid->GetCellText(0, 0), "项目");
            EXPECT_EQ(grid->GetCellText(0, 1), "当前值");
            EXPECT_EQ(grid->GetCellText(0, 2), "设定值");
            EXPECT_EQ(grid->GetDefaultBackColour(), QColor(255, 255, 213));
            for (int row = 1; row < grid->GetRowCount(); ++row)
                EXPECT_FALSE(grid->IsCellEditable(row, 1));
        }
        EXPECT_TRUE(Energy().IsCellEditable(1, 2));
        EXPECT_TRUE(Info().IsCellEditable(1, 2));
        // The serial set value uses a numeric cell type, unlike the energy set values.
        EXPECT_NE(dynamic_cast<CGridCellNumeric*>(Info().GetCell(1, 2)), nullptr);
        EXPECT_FALSE(Info().IsCellEditable(2, 2));
        EXPECT_FALSE(Info().IsCellEditable(3, 2));
    }
    // Gives any queued events time to run, so a request sent late would still show in the log.
    QTest::qWait(50);
    EXPECT_TRUE(meter.sim.Log().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetDeviceFormTest, EachUploadShowsWhatTheMeterHolds)
{
    LoadMeter();
    Press(CSetDeviceForm::kReadConfig);
    Press(CSetDeviceForm::kReadEnergy);
    Press(CSetDeviceForm::kReadMeterInfo);

    // Index 1 is "1A" because the first config register held 1.
    EXPECT_EQ(form.CurrentClassCombo()->currentIndex(), 1);
    EXPECT_EQ(form.CurrentClassCombo()->currentText(), "1A");
    EXPECT_FALSE(form.RelayCheck()->isChecked());
    EXPECT_EQ(form.RelayFlag(), 0);
    EXPECT_EQ(Column(Energy(), 1), (QStringList{"123456.7", "9999999.9", "0.0", "429496729.5"}));
    // The serial and both version rows come from the three reads logged as log[2] to log[4].
    EXPECT_EQ(Column(Info(), 1), (QStringList{"Sn70000", "V2.10.5", "V1.2.3"}));
    // The set values are the operator's: reads leave them alone.
    EXPECT_EQ(Column(Energy(), 2), QStringList(4, "100.0"));
    EXPECT_EQ(Column(Info(), 2), (QStringList{"52", "/", "/"}));

    const auto log = meter.sim.Log();
    ASSERT_EQ(log.size(), 5u);
    // The three uploads log five reads: config, energy, then serial and the two version registers
    // one by one.
    ExpectRequest(log[0], 3, 1033, 2);
    ExpectRequest(log[1], 3, 29, 8);
    ExpectRequest(log[2], 3, 9000, 2);
    ExpectRequest(log[3], 3, 9004, 1);
    ExpectRequest(log[4], 3, 9005, 1);
    EXPECT_TRUE(boxes.boxes.empty());

    // The relay option ticks the box; only bit 0 of each register counts.
    meter.sim.SetRegisters(1033, {0, 1});
    // With {0, 1} the class becomes "5A" and the relay box is ticked.
    Press(CSetDeviceForm::kReadConfig);
    EXPECT_EQ(form.CurrentClassCombo()->currentText(), "5A");
    EXPECT_TRUE(form.RelayCheck()->isChecked());
    EXPECT_EQ(form.RelayFlag(), 1);

    const QString dir = QStringLiteral(KRV68_TEST_OUTPUT_DIR);
    EXPECT_TRUE(form.grab().save(dir + "/set_device_form_uploaded.png"));
}

TEST_F(SetDeviceFormTest, EachDownloadSendsItsWriteAndShowsTheReadBack)
{
    // System configuration: key word, class, relay flag.
    form.CurrentClassCombo()->setCurrentIndex(1);
    form.RelayCheck()->setChecked(true);
    Press(CSetDeviceForm::kWriteConfig);
    auto log = meter.sim.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    // The write starts with the key word 52 ahead of class index 1 and relay flag 1; its read-back
    // covers only the two data registers.
    ExpectRequest(log[0], 16, 1033, 3, {52, 1, 1});
    ExpectRequest(log[1], 3, 1033, 2);
    // The meter stores the two values after the key word, not the key word itself.
    EXPECT_EQ(meter.sim.Registers(1033, 2), (std::vector<int>{1, 1}));
    EXPECT_EQ(form.RelayFlag(), 1);

    // An operator who typed the class into the edit field means it as well.
    form.CurrentClassCombo()->setEditText("5a");
    form.RelayCheck()->setChecked(false);
    Press(CSetDeviceForm::kWriteConfig);
    log = meter.sim.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    // Lower-case "5a" is taken as class index 0, and the read-back then shows it in the combo's
    // own spelling, "5A".
    ExpectRequest(log[0], 16, 1033, 3, {52, 0, 0});
    EXPECT_EQ(form.CurrentClassCombo()->currentText(), "5A");
    EXPECT_EQ(meter.sim.Registers(1033, 2), (std::vector<int>{0, 0}));

    // Energy presets: no key word; the counters take them and the read-back shows them.
    const QStringList presets = {"9999999.9", "0", "12.5kVarh", "1"}; // each row its own unit
    for (int row = 1; row <= 4; ++row)
        Energy().SetCellText(row, 2, presets[row - 1]);
    Press(CSetDeviceForm::kWriteEnergy);
    log = meter.sim.TakeLog();
    ASSERT_EQ(log.size(), 2u);
    // Each preset is written in tenths, low word first: 9999999.9 becomes 99999999 = 0x05F5E0FF,
    // "12.5kVarh" becomes 125 and "1" becomes 10; the unit text is ignored.
    ExpectRequest(log[0], 16, 253, 8, {0xE0FF, 0x05F5, 0, 0, 125, 0, 10, 0});
    ExpectRequest(log[1], 3, 29, 8);
    // The read of register 29 returns the counters written at 253, shown with one decimal.
    EXPECT_EQ(Column(Energy(), 1), (QStringList{"9999999.9", "0.0", "12.5", "1.0"}));

    // Serial number: key word, low word, high word; then the whole information read.
    Info().SetCellText(1, 2, "70000");
    Press(CSetDeviceForm::kWriteSerial);
    log = meter.sim.TakeLog();
    ASSERT_EQ(log.size(), 4u);
    ExpectRequest(log[0], 16, 9000, 3, {52, 0x1170, 0x0001});
    ExpectRequest(log[1], 3, 9000, 2);
    ExpectRequest(log[2], 3, 9004, 1);
    ExpectRequest(log[3], 3, 9005, 1);
    // The version rows show the meter's own values, since LoadMeter was not called in this test.
    EXPECT_EQ(Column(Info(), 1), (QStringList{"Sn70000", "V1.0.5", "V2.1.0"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetDeviceFormTest, RestoreCommandsAreKeyedAndReadTheInformationBack)
{
    const struct
    {
        void (CSetDeviceForm::*handler)();
        int reg;
    } commands[] = {{&CSetDeviceForm::OnRestoreDefaultCoef, 9003},
                    {&CSetDeviceForm::OnRestoreUserParams, 9002}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.reg);
        meter.sim.SetRegister(200, 9);     // a user parameter ...
        meter.sim.SetRegister(1000, 1234); // ... and a coefficient, both off their defaults
        (form.*c.handler)();
        const auto log = meter.sim.TakeLog();
        ASSERT_EQ(log.size(), 4u);
        // Both commands write the key word and 888 to their own register, then read back all three
        // information registers.
        ExpectRequest(log[0], 16, c.reg, 2, {52, 888});
        ExpectRequest(log[1], 3, 9000, 2);
        EXPECT_EQ(meter.sim.Register(200), 1);
        // Both commands reset the user parameter; only the 9003 command also restores the
        // coefficient.
        EXPECT_EQ(meter.sim.Register(1000), c.reg == 9003 ? 18500 : 1234);
        EXPECT_EQ(Info().GetCellText(1, 1), "Sn68012345");
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetDeviceFormTest, RefusalsSendNothing)
{
    // The cases run in order on one form, so edits left by one case stay in force for the next and
    // each case has to mend the earlier bad cell first.
    const struct
    {
        const char* name;
        std::function<void()> edit;
        Id button;
        const char* text;
    } cases[] = {
        {"no class chosen", [] {}, CSetDeviceForm::kWriteConfig, "请选择电流等级!"},
        {"class typed wrong", [&] { form.CurrentClassCombo()->setEditText("2A"); },
         CSetDeviceForm::kWriteConfig, "请选择电流等级!"},
        {"preset too large", [&] { Energy().SetCellText(1, 2, "10000000"); },
         CSetDeviceForm::kWriteEnergy, "输入有功电度必须小于9999999.9"},
        {"negative preset",
         [&] {
             Energy().SetCellText(1, 2, "1");
             Energy().SetCellText(2, 2, "-1");
         },
         CSetDeviceForm::kWriteEnergy, "输出有功电度必须小于9999999.9"},
        {"row 3 before row 4",
         [&] {
             Energy().SetCellText(2, 2, "1");
             Energy().SetCellText(3, 2, "10000000");
             Energy().SetCellText(4, 2, "-1");
         },
         CSetDeviceForm::kWriteEnergy, "输入无功电度必须小于9999999.9"},
        {"preset not a number",
         [&] {
             Energy().SetCellText(3, 2, "1");
             Energy().SetCellText(4, 2, "abc");
         },
         CSetDeviceForm::kWriteEnergy, "“abc”不是数字!"},
        {"preset empty", [&] { Energy().SetCellText(4, 2, " "); }, CSetDeviceForm::kWriteEnergy,
         "请输入数值!"},
        {"serial beyond what the form shows back", [&] { Info().SetCellText(1, 2, "4294967295"); },
         CSetDeviceForm::kWriteSerial, "序列号必须在0~2147483647之间!"},
        {"serial empty", [&] { Info().SetCellText(1, 2, ""); }, CSetDeviceForm::kWriteSerial,
         "请输入数值!"},
        {"serial with letters", [&] { Info().SetCellText(1, 2, "12abc"); },
         CSetDeviceForm::kWriteSerial, "“12abc”不是数字!"},
    };
    // Each refusal must show exactly one exclamation box and send nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        Press(c.button);
        // The "row 3 before row 4" case shows that rows are checked in order and only the first
        // bad one is reported.
        ExpectOneBox(c.text, MsgIcon::Exclamation);
    }
    // Checked once at the end: no case, rejected or not, reached the meter.
    QTest::qWait(50);
    EXPECT_TRUE(meter.sim.Log().empty());
}

TEST_F(SetDeviceFormTest, AWriteTheMeterDoesNotKeepSaysSo)
{
    // The meter logs the write, then (as one that refused it) still holds its old values when
    // the read-back comes 300 ms later.
    const struct
    {
        const char* name;
        std::function<void()> edit;
        Id button;
        int start;
        std::vector<int> old;
        int requests;
    } cases[] = {
        {"system configuration",
         [&] {
             form.CurrentClassCombo()->setCurrentIndex(1);
             form.RelayCheck()->setChecked(true);
         },
         CSetDeviceForm::kWriteConfig,
         1033,
         {0, 0},
         2},
        {"serial number",
         [&] { Info().SetCellText(1, 2, "70000"); },
         CSetDeviceForm::kWriteSerial,
         9000,
         {0x614D, 0x040E},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from known old values so the read-back can be compared with them.
        meter.sim.SetRegisters(c.start, c.old);
        meter.sim.ClearLog();
        c.edit();
        // Once the write is logged, this thread puts the old registers back before the form's
        // read-back, as if the meter had refused the write.
        std::thread keeper([&] {
            if (meter.sim.WaitForRequests(1, 10000))
                meter.sim.SetRegisters(c.start, c.old);
        });
        Press(c.button);
        keeper.join();
        // Config logs the write plus one read; the serial write logs the write plus three reads.
        EXPECT_EQ(meter.sim.Log().size(), static_cast<std::size_t>(c.requests));
        ExpectOneBox("写入失败!", MsgIcon::Stop);
    }
    // What the meter holds is what the form shows.
    EXPECT_EQ(form.CurrentClassCombo()->currentText(), "5A");
    EXPECT_FALSE(form.RelayCheck()->isChecked());
    // 0x040E614D is 68051277, the old serial the read-back found.
    EXPECT_EQ(Info().GetCellText(1, 1), "Sn68051277");
}

TEST_F(SetDeviceFormTest, AFailedSerialReadLeavesTheVersionRowsAsTheyWere)
{
    LoadMeter();
    Press(CSetDeviceForm::kReadMeterInfo);
    ASSERT_EQ(Column(Info(), 1), (QStringList{"Sn70000", "V2.10.5", "V1.2.3"}));
    // The meter now holds values that would change the rows if the reads went ahead.
    meter.sim.SetRegisters(9000, {1, 0});
    meter.sim.SetRegister(9004, 0x1000);
    meter.sim.ClearLog();

    // The first request gets no reply, so the serial read fails.
    meter.sim.InjectFault(SimFault::NoReply);
    Press(CSetDeviceForm::kReadMeterInfo);
    ExpectOneBox("无法读取仪表数据!", MsgIcon::Stop);
    // No row changes, not even the version rows, whose registers are never read.
    EXPECT_EQ(Column(Info(), 1), (QStringList{"Sn70000", "V2.10.5", "V1.2.3"}));
    const auto log = meter.sim.Log();
    // Nothing is sent after the failed first read.
    ASSERT_EQ(log.size(), 1u);
    ExpectRequest(log[0], 3, 9000, 2);
}

TEST_F(SetDeviceFormNoMeterTest, EveryButtonSaysSoOnceAndChangesNothing)
{
    // A class is chosen so that the config write gets past its class check and meets the missing
    // meter instead.
    form.CurrentClassCombo()->setCurrentIndex(0);
    const Id buttons[] = {CSetDeviceForm::kReadConfig,    CSetDeviceForm::kWriteConfig,
                          CSetDeviceForm::kReadEnergy,    CSetDeviceForm::kWriteEnergy,
                          CSetDeviceForm::kReadMeterInfo, CSetDeviceForm::kWriteSerial};
    for (Id id : buttons) {
        SCOPED_TRACE(id);
        Press(id);
        // Each button, write or read, shows this same box once.
        ExpectOneBox("无法读取仪表数据!", MsgIcon::Stop);
        EXPECT_EQ(form.CurrentClassCombo()->currentText(), "5A");
        EXPECT_FALSE(form.RelayCheck()->isChecked());
        EXPECT_EQ(Column(Energy(), 1), QStringList(4, QString()));
        EXPECT_EQ(Column(Energy(), 2), QStringList(4, "100.0"));
        EXPECT_EQ(Column(Info(), 1), QStringList(3, QString()));
        EXPECT_EQ(Column(Info(), 2), (QStringList{"52", "/", "/"}));
    }
    // With no connection, not one request reaches the simulator.
    EXPECT_TRUE(meter.sim.Log().empty());
}
