// The device-parameter form against the simulated meter on a pseudo-terminal: what Read shows,
// the exact writes Set sends and reads back, refusals that send nothing, no meter, and writes
// that move the meter to another address or baud rate.
#include "settings/SetParmForm.h"
#include "SettingFormTestSupport.h"
#include "settings/LinkChange.h"
#include "shell/DialogUnits.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCellCombo.h"
#include "widgets/CGridCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using Group = CSetParmForm::Group;

const Group kGroups[] = {CSetParmForm::kSystemInfo, CSetParmForm::kRelay,
                         CSetParmForm::kPhaseAdjust};

// One setting cell: a text, or a list position when pos >= -1 is given.
struct Edit
{
    int row;
    const char* text;
    int pos = -2;
};

void ExpectRequest(const SimRequest& r, int function, int start, int count,
                   const std::vector<int>& values = {})
{
    EXPECT_EQ(r.function, function);
    EXPECT_EQ(r.start, start);
    EXPECT_EQ(r.count, count);
    EXPECT_EQ(r.values, values);
}

class SetParmFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        g_nBaudIndex = 2; // connected at 9600, as the meter's default
        form.resize(form.minimumSize());
        form.OnInitialUpdate();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        meter.sim.ClearLog();
    }

    CGridCtrl& Grid(Group g) { return *form.Grid(g); }
    QString Initial(Group g, int row) { return Grid(g).GetCellText(row, 1); }
    QString Setting(Group g, int row) { return Grid(g).GetCellText(row, 2); }
    QStringList Settings(Group g)
    {
        QStringList settings;
        for (int row = 1; row < Grid(g).GetRowCount(); ++row)
            settings << Setting(g, row);
        return settings;
    }

    void Apply(Group g, const std::vector<Edit>& edits)
    {
        for (const Edit& e : edits) {
            if (e.pos >= -1)
                Grid(g).GetComboCell(e.row, 2)->SetCurSel(e.pos);
            else
                Grid(g).SetCellText(e.row, 2, QString::fromUtf8(e.text));
        }
    }

    void Press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    SimulatedMeter meter;
    BoxRecorder boxes;
    CSetParmForm form;
};

} // namespace

TEST_F(SetParmFormTest, OpensWithTheThreeGridsAndDefaultsAndSendsNothing)
{
    const struct
    {
        Group group;
        const char* title;
        QRect box, grid, read, set;
        QStringList labels, settings;
    } groups[] = {
        {CSetParmForm::kSystemInfo,
         "System info",
         MapDialogRect(7, 15, 363, 115),
         MapDialogRect(17, 28, 344, 70),
         MapDialogRect(75, 108, 50, 14),
         MapDialogRect(220, 108, 50, 14),
         {"CT", "Wiring mode", "Device address", "Baudrate"},
         {"1", "3P4W", "1", "9600 "}},
        {CSetParmForm::kRelay,
         "Relay",
         MapDialogRect(7, 155, 363, 115),
         MapDialogRect(17, 167, 344, 70),
         MapDialogRect(75, 250, 50, 14),
         MapDialogRect(220, 250, 50, 14),
         {"Mode Relay-1", "Return time Relay-1 ", "Mode Relay-2", "Return time Relay-2"},
         {"Remote", "0", "Remote", "0"}},
        {CSetParmForm::kPhaseAdjust,
         "Phase Adjust",
         MapDialogRect(7, 290, 363, 115),
         MapDialogRect(17, 306, 344, 70),
         MapDialogRect(75, 386, 50, 14),
         MapDialogRect(220, 385, 50, 14),
         {"1st Voltage", "2ed Voltage", "3rd Voltage"},
         {"1st forward current", "2ed forward current", "3rd forward current"}},
    };
    // Run twice: the frame's New command builds the form again from scratch.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1)
            form.OnInitialUpdate();
        EXPECT_EQ(form.findChildren<CGridCtrl*>().size(), 3);
        EXPECT_EQ(form.findChildren<QPushButton*>().size(), 6);
        for (const auto& g : groups) {
            SCOPED_TRACE(g.title);
            CGridCtrl& grid = Grid(g.group);
            EXPECT_EQ(grid.geometry(), g.grid);
            EXPECT_EQ(form.ReadButton(g.group)->geometry(), g.read);
            EXPECT_EQ(form.SetButton(g.group)->geometry(), g.set);
            EXPECT_EQ(form.ReadButton(g.group)->text(), "Read");
            EXPECT_EQ(form.SetButton(g.group)->text(), "Set");
            ASSERT_EQ(grid.GetRowCount(), g.labels.size() + 1);
            ASSERT_EQ(grid.GetColumnCount(), 3);
            EXPECT_EQ(grid.GetFixedRowCount(), 1);
            EXPECT_EQ(grid.GetFixedColumnCount(), 1);
            EXPECT_EQ(grid.GetCellText(0, 0), "Item");
            EXPECT_EQ(grid.GetCellText(0, 1), "Initial value");
            EXPECT_EQ(grid.GetCellText(0, 2), "Setting value");
            for (int row = 1; row < grid.GetRowCount(); ++row) {
                SCOPED_TRACE(row);
                EXPECT_EQ(grid.GetCellText(row, 0), g.labels[row - 1]);
                EXPECT_EQ(grid.GetCellText(row, 1), "");
                EXPECT_FALSE(grid.IsCellEditable(row, 1));
                EXPECT_TRUE(grid.IsCellEditable(row, 2));
                EXPECT_EQ(grid.GetCellText(row, 2), g.settings[row - 1]);
                // Combo rows: both cells drop-down lists; the setting one at its default.
                if (CGridCellCombo* combo = grid.GetComboCell(row, 2)) {
                    ASSERT_NE(grid.GetComboCell(row, 1), nullptr);
                    EXPECT_TRUE(combo->IsDropList());
                    EXPECT_TRUE(grid.GetComboCell(row, 1)->IsDropList());
                    EXPECT_EQ(combo->GetOptions(), grid.GetComboCell(row, 1)->GetOptions());
                    EXPECT_EQ(combo->GetOptions().at(combo->GetCurSel()), g.settings[row - 1]);
                }
            }
            EXPECT_EQ(grid.GetDefaultBackColour(), QColor(255, 255, 213));
            EXPECT_FALSE(grid.ScrollBarsShown());
            EXPECT_FALSE(grid.IsSelectionEnabled());
        }
    }
    // The groups' boxes carry their titles.
    QStringList titles;
    for (QGroupBox* box : form.findChildren<QGroupBox*>())
        titles << box->title();
    EXPECT_EQ(titles.size(), 3);
    EXPECT_TRUE(titles.contains("System info") && titles.contains("Relay") &&
                titles.contains("Phase Adjust"));
    // The CT setting takes digits only.
    Grid(CSetParmForm::kSystemInfo).EditCell(1, 2);
    auto* editor = qobject_cast<QLineEdit*>(Grid(CSetParmForm::kSystemInfo).GetEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2x5");
    EXPECT_EQ(editor->text(), "25");
    Grid(CSetParmForm::kSystemInfo).EndEditing(false);

    EXPECT_TRUE(meter.sim.Log().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetParmFormTest, ReadShowsWhatTheMeterHoldsInTheInitialColumn)
{
    const QString bad = QStringLiteral("数据有误");
    const struct
    {
        Group group;
        int start;
        std::vector<int> regs;
        QStringList shown;
    } cases[] = {
        {CSetParmForm::kSystemInfo, 200, {17, 400, 1, 7, 8, 0}, {"400", "3P3W", "17", "4800 "}},
        {CSetParmForm::kSystemInfo, 200, {1, 65535, 2, 0, 0, 5}, {"-1", bad, "1", bad}},
        {CSetParmForm::kRelay, 212, {1, 120, 0, 5}, {"Alarm", "120", "Remote", "5"}},
        {CSetParmForm::kRelay, 212, {2, 0, 0xFFFF, 0}, {bad, "0", bad, "0"}},
        {CSetParmForm::kPhaseAdjust,
         209,
         {0x8002, 0x0001, 0x8003},
         {"2ed reverse current", "1st forward current", "3rd reverse current"}},
        {CSetParmForm::kPhaseAdjust, 209, {0x0000, 0x8000, 0x0004}, {bad, bad, bad}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.shown.join(",").toStdString());
        meter.sim.ClearLog();
        meter.sim.SetRegisters(c.start, c.regs);
        Press(form.ReadButton(c.group));
        const auto log = meter.sim.Log();
        ASSERT_EQ(log.size(), 1u);
        ExpectRequest(log[0], 3, c.start, static_cast<int>(c.regs.size()));
        // No setting was edited: every one shows what the meter holds, ready to go back.
        for (int row = 1; row < Grid(c.group).GetRowCount(); ++row) {
            EXPECT_EQ(Initial(c.group, row), c.shown[row - 1]) << "row " << row;
            EXPECT_EQ(Setting(c.group, row), c.shown[row - 1]) << "row " << row;
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The technician reads, changes one setting and presses Set: what was not touched goes back as
// the meter holds it (a meter at address 5 stays at 5). A setting edited before the Read keeps
// the operator's value.
TEST_F(SetParmFormTest, SetWritesBackWhatTheOperatorDidNotTouch)
{
    const struct
    {
        const char* name;
        Group group;
        int start;
        std::vector<int> meterHolds;
        std::vector<Edit> before; // edited before the Read
        std::vector<Edit> after;  // edited after it
        std::vector<int> written;
    } cases[] = {
        {"CT only",
         CSetParmForm::kSystemInfo,
         200,
         {5, 5, 1, 7, 8, 0},
         {},
         {{1, "40"}},
         {5, 40, 1, 7, 8, 0}},
        {"CT before the read",
         CSetParmForm::kSystemInfo,
         200,
         {5, 5, 1, 7, 8, 0},
         {{1, "40"}},
         {},
         {5, 40, 1, 7, 8, 0}},
        {"return time 1",
         CSetParmForm::kRelay,
         212,
         {1, 30, 1, 60},
         {},
         {{2, "10"}},
         {1, 10, 1, 60}},
        {"third voltage",
         CSetParmForm::kPhaseAdjust,
         209,
         {0x8002, 0x0001, 0x0003},
         {},
         {{3, "", 5}},
         {0x8002, 0x0001, 0x8003}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        meter.sim.SetRegisters(c.start, c.meterHolds);
        form.OnInitialUpdate();
        Apply(c.group, c.before);
        Press(form.ReadButton(c.group));
        Apply(c.group, c.after);
        meter.sim.ClearLog();
        Press(form.SetButton(c.group));
        const auto log = meter.sim.Log();
        ASSERT_EQ(log.size(), 2u);
        ExpectRequest(log[0], 16, c.start, static_cast<int>(c.written.size()), c.written);
        ExpectRequest(log[1], 3, c.start, static_cast<int>(c.written.size()));
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join("|").toStdString();
}

// Defaults written over a meter's settings would move it to address 1 or 9600 baud: a group
// whose settings were never filled from the meter connected now sends nothing.
TEST_F(SetParmFormTest, SetBeforeAnyReadSendsNothing)
{
    for (Group group : kGroups) {
        SCOPED_TRACE(group);
        form.OnInitialUpdate();
        boxes.boxes.clear();
        meter.sim.ClearLog();
        Press(form.SetButton(group));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Please read the parameters from the meter first!");
        EXPECT_EQ(boxes.boxes[0].caption, "Warning");
        EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(meter.sim.Log().empty());
        // A Read of another group does not fill this one.
        const Group other =
            group == CSetParmForm::kRelay ? CSetParmForm::kSystemInfo : CSetParmForm::kRelay;
        Press(form.ReadButton(other));
        meter.sim.ClearLog();
        Press(form.SetButton(group));
        EXPECT_EQ(boxes.boxes.size(), 2u);
        EXPECT_TRUE(meter.sim.Log().empty());
    }
}

// What was read before a Stop and a new Connect, perhaps from another meter on the same port,
// or at another device address, is not the meter connected now: neither its settings nor its
// registers 203 and 204 are written to it.
TEST_F(SetParmFormTest, ReadsBelongToTheirConnectionAndAddress)
{
    const std::string port = meter.sim.PortPath();
    const auto reconnect = [&] {
        g_SerialPort.Close();
        return g_SerialPort.Open(port, 9600, 8, 0, 0);
    };
    const auto moveTo = [&](int address) {
        meter.sim.SetAddress(address);
        g_nDeviceAddr = address;
        return true;
    };
    const struct
    {
        const char* name;
        std::function<bool()> change;
    } cases[] = {{"reconnected", reconnect}, {"another address", [&] { return moveTo(2); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        meter.sim.SetRegisters(200, {1, 5, 0, 0x1111, 0x2222, 1});
        form.OnInitialUpdate();
        Press(form.ReadButton(CSetParmForm::kSystemInfo));
        ASSERT_TRUE(c.change());
        // Another meter: other registers 203 and 204.
        meter.sim.SetRegisters(200, {1, 6, 1, 0x3333, 0x4444, 0});
        boxes.boxes.clear();
        meter.sim.ClearLog();
        Press(form.SetButton(CSetParmForm::kSystemInfo));
        EXPECT_EQ(boxes.Texts(), QStringList{"Please read the parameters from the meter first!"});
        EXPECT_TRUE(meter.sim.Log().empty());

        Press(form.ReadButton(CSetParmForm::kSystemInfo));
        Apply(CSetParmForm::kSystemInfo, {{1, "7"}});
        meter.sim.ClearLog();
        Press(form.SetButton(CSetParmForm::kSystemInfo));
        const auto log = meter.sim.Log();
        ASSERT_EQ(log.size(), 2u);
        ExpectRequest(log[0], 16, 200, 6, {1, 7, 1, 0x3333, 0x4444, 0});
        EXPECT_EQ(log[0].address, g_nDeviceAddr);
        moveTo(1);
    }
}

TEST_F(SetParmFormTest, SetWritesTheWholeBlockThenReadsItBack)
{
    meter.sim.SetRegisters(200, {1, 5, 0, 0x1234, 0xABCD, 1});
    const struct
    {
        Group group;
        std::vector<Edit> edits;
        int start;
        std::vector<int> written;
        QStringList shown;
    } cases[] = {
        // Registers 203 and 204 go back as the Read found them.
        {CSetParmForm::kSystemInfo,
         {{1, "10000"}, {2, "", 1}, {3, "1"}, {4, "", 1}},
         200,
         {1, 10000, 1, 0x1234, 0xABCD, 1},
         {"10000", "3P3W", "1", "9600 "}},
        {CSetParmForm::kSystemInfo,
         {{1, "7"}, {2, "", 0}, {3, " 1 "}, {4, "", 1}},
         200,
         {1, 7, 0, 0x1234, 0xABCD, 1},
         {"7", "3P4W", "1", "9600 "}},
        {CSetParmForm::kRelay,
         {{1, "", 1}, {2, "120"}, {3, "", 0}, {4, "15s"}},
         212,
         {1, 120, 0, 15},
         {"Alarm", "120", "Remote", "15"}},
        {CSetParmForm::kRelay,
         {{1, "", 0}, {2, "0"}, {3, "", 1}, {4, "2 s"}},
         212,
         {0, 0, 1, 2},
         {"Remote", "0", "Alarm", "2"}},
        {CSetParmForm::kPhaseAdjust,
         {{1, "", 3}, {2, "", 0}, {3, "", 5}},
         209,
         {0x8002, 0x0001, 0x8003},
         {"2ed reverse current", "1st forward current", "3rd reverse current"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.shown.join(",").toStdString());
        form.OnInitialUpdate();
        Press(form.ReadButton(c.group));
        Apply(c.group, c.edits);
        meter.sim.ClearLog();
        Press(form.SetButton(c.group));

        const auto log = meter.sim.Log();
        ASSERT_EQ(log.size(), 2u);
        ExpectRequest(log[0], 16, c.start, static_cast<int>(c.written.size()), c.written);
        ExpectRequest(log[1], 3, c.start, static_cast<int>(c.written.size()));
        // The write waits 300 ms before the read-back.
        EXPECT_GE(log[1].time - log[0].time, std::chrono::milliseconds(290));
        EXPECT_EQ(meter.sim.Registers(c.start, static_cast<int>(c.written.size())), c.written);
        // Both columns show what the meter now holds ("1xyz" became "1").
        for (int row = 1; row < Grid(c.group).GetRowCount(); ++row) {
            EXPECT_EQ(Initial(c.group, row), c.shown[row - 1]) << "row " << row;
            EXPECT_EQ(Setting(c.group, row), c.shown[row - 1]) << "row " << row;
        }
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join("|").toStdString();
}

TEST_F(SetParmFormTest, OperatorTypesAndPicksThenPressesSet)
{
    CGridCtrl& grid = Grid(CSetParmForm::kSystemInfo);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    meter.sim.SetRegisters(200, {1, 5, 0, 3, 4, 1});
    Press(form.ReadButton(CSetParmForm::kSystemInfo));

    // CT: click the cell, type over it (letters are not taken), leave it open.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetCellRect(1, 2).center());
    auto* editor = qobject_cast<QLineEdit*>(grid.GetEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2a50");
    // Wiring: open the list and pick the second entry.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetCellRect(2, 2).center());
    auto* combo = qobject_cast<QComboBox*>(grid.GetEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return combo->view()->isVisible(); }));
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !grid.IsEditing(); }));
    // Address: type into the cell and press Set with the editor still open.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetCellRect(3, 2).center());
    editor = qobject_cast<QLineEdit*>(grid.GetEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "1");
    meter.sim.ClearLog();
    Press(form.SetButton(CSetParmForm::kSystemInfo));

    const auto log = meter.sim.Log();
    ASSERT_EQ(log.size(), 2u);
    ExpectRequest(log[0], 16, 200, 6, {1, 250, 1, 3, 4, 1});
    EXPECT_EQ(Initial(CSetParmForm::kSystemInfo, 1), "250");
    EXPECT_EQ(Initial(CSetParmForm::kSystemInfo, 2), "3P3W");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetParmFormTest, RefusalsSendNothingAndKeepTheCells)
{
    const char* ct = "CT setting range: 1 ~ 10000!";
    const char* addr = "Device address setting range: 1~247!";
    const char* time1 = "Release time of Relay setting range: 0~120S!";
    const char* time2 = "Release time of Relay setting range: 0~120s!";
    const char* pair = "Should not Set Two way Current for one way Voltage!";
    const struct
    {
        Group group;
        std::vector<Edit> edits;
        const char* message;
        MsgIcon icon;
    } cases[] = {
        {CSetParmForm::kSystemInfo, {{1, "10001"}}, ct, MsgIcon::Exclamation},
        {CSetParmForm::kSystemInfo, {{1, "0"}}, ct, MsgIcon::Exclamation},
        {CSetParmForm::kSystemInfo, {{1, ""}}, "Please enter a number!", MsgIcon::Exclamation},
        // Numbers are read whole: a leading number followed by anything else is no number.
        {CSetParmForm::kSystemInfo,
         {{3, "12abc"}},
         "\"12abc\" is not a number!",
         MsgIcon::Exclamation},
        {CSetParmForm::kSystemInfo,
         {{1, "5.9"}},
         "\"5.9\" is not a whole number!",
         MsgIcon::Exclamation},
        {CSetParmForm::kRelay,
         {{2, "1e9"}},
         "\"1e9\" is not a whole number!",
         MsgIcon::Exclamation},
        {CSetParmForm::kRelay, {{4, "5,5"}}, "\"5,5\" is not a number!", MsgIcon::Exclamation},
        {CSetParmForm::kSystemInfo, {{3, "0"}}, addr, MsgIcon::Exclamation},
        {CSetParmForm::kSystemInfo, {{3, "248"}}, addr, MsgIcon::Exclamation},
        {CSetParmForm::kSystemInfo, {{3, "abc"}}, "\"abc\" is not a number!", MsgIcon::Exclamation},
        {CSetParmForm::kRelay, {{2, "abc"}}, "\"abc\" is not a number!", MsgIcon::Exclamation},
        {CSetParmForm::kRelay, {{4, " -"}}, "\" -\" is not a number!", MsgIcon::Exclamation},
        // The first failing check wins.
        {CSetParmForm::kSystemInfo, {{1, "0"}, {3, "0"}}, ct, MsgIcon::Exclamation},
        {CSetParmForm::kRelay, {{2, "121"}}, time1, MsgIcon::Exclamation},
        {CSetParmForm::kRelay, {{2, "-1"}}, time1, MsgIcon::Exclamation},
        {CSetParmForm::kRelay, {{4, "121"}}, time2, MsgIcon::Exclamation},
        {CSetParmForm::kRelay, {{2, "500"}, {4, "500"}}, time1, MsgIcon::Exclamation},
        {CSetParmForm::kPhaseAdjust, {{1, "", 0}, {2, "", 1}, {3, "", 4}}, pair, MsgIcon::Stop},
        {CSetParmForm::kPhaseAdjust, {{1, "", 2}, {2, "", 5}, {3, "", 3}}, pair, MsgIcon::Stop},
        // A combo without a position has no register value to write.
        {CSetParmForm::kRelay,
         {{1, "", -1}},
         "Please choose Mode Relay-1 from the list!",
         MsgIcon::Exclamation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        form.OnInitialUpdate();
        Press(form.ReadButton(c.group)); // the cells hold the meter's values
        Apply(c.group, c.edits);
        const QStringList typed = Settings(c.group);
        boxes.boxes.clear();
        meter.sim.ClearLog();
        Press(form.SetButton(c.group));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].caption, "Warning");
        EXPECT_EQ(boxes.boxes[0].icon, c.icon);
        EXPECT_TRUE(meter.sim.Log().empty());
        for (int row = 1; row < Grid(c.group).GetRowCount(); ++row)
            EXPECT_EQ(Setting(c.group, row), typed[row - 1]);
    }
}

// Read says "Communication failed!"; Set, with nothing read, asks for a Read first.
TEST(SetParmFormNoMeter, EveryButtonSaysWhyOncePerPress)
{
    SimulatedMeter meter(false);
    ASSERT_TRUE(meter.ok);
    BoxRecorder boxes;
    CSetParmForm form;
    form.resize(form.minimumSize());
    form.OnInitialUpdate();
    form.show();
    for (Group group : kGroups) {
        for (QPushButton* button : {form.ReadButton(group), form.SetButton(group)}) {
            SCOPED_TRACE(testing::Message() << group << " " << button->text().toStdString());
            const bool read = button == form.ReadButton(group);
            boxes.boxes.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text,
                      read ? "Communication failed!"
                           : "Please read the parameters from the meter first!");
            EXPECT_EQ(boxes.boxes[0].caption, "Warning");
            EXPECT_EQ(boxes.boxes[0].icon, read ? MsgIcon::Stop : MsgIcon::Exclamation);
            for (int row = 1; row < form.Grid(group)->GetRowCount(); ++row)
                EXPECT_EQ(form.Grid(group)->GetCellText(row, 1), "");
        }
    }
    EXPECT_TRUE(meter.sim.Log().empty());
}

// Writes that give the meter another address or baud rate: the read-back goes out with the
// connection's settings, which a meter that took the new ones no longer answers.
TEST_F(SetParmFormTest, SystemWriteThatMovesTheMeterIsReportedAsItIs)
{
    const std::string movedTo5 = MovedAddressNotice(5).text;
    const std::string unconfirmed = UnconfirmedMoveRefusal({5, 4800, true, true}).text;
    const struct
    {
        const char* name;
        const char* address;
        int baud;
        bool meterMoves;   // the meter answers at the new address once it has the write
        int silentReplies; // replies the meter leaves out after the write
        std::string box;   // "" for none
        MsgIcon icon;
        const char* shownAddress;       // a failed read-back leaves the earlier read
        std::vector<int> readAddresses; // of the reads after the write
    } cases[] = {
        // A meter that keeps answering at the old settings shows what it now holds.
        {"stays", "5", 1, false, 0, "", MsgIcon::None, "5", {1}},
        {"stays at 4800", "1", 0, false, 0, "", MsgIcon::None, "1", {1}},
        // It moved to the new address: the form finds it there and says so.
        {"moves", "5", 1, true, 0, movedTo5, MsgIcon::Information, "5", {1, 5}},
        // Neither address answers: the write is unconfirmed.
        {"gone", "5", 1, false, 3, "Communication failed!", MsgIcon::Stop, "1", {1, 5}},
        // A new baud rate cannot be checked without changing the connection.
        {"new rate", "5", 0, false, 2, unconfirmed, MsgIcon::Stop, "1", {1}},
        // Nothing moved and no answer: the plain failure.
        {"silent", "1", 1, false, 2, "Communication failed!", MsgIcon::Stop, "1", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        meter.sim.ClearFaults();
        meter.sim.SetAddress(1);
        meter.sim.SetRegisters(200, {1, 5, 0, 0, 0, 1});
        form.OnInitialUpdate();
        Press(form.ReadButton(CSetParmForm::kSystemInfo));
        ASSERT_EQ(Initial(CSetParmForm::kSystemInfo, 3), "1");
        Apply(CSetParmForm::kSystemInfo, {{1, "5"}, {3, c.address}, {4, "", c.baud}});
        meter.sim.ClearLog();
        boxes.boxes.clear();
        if (c.silentReplies)
            meter.sim.InjectFault(SimFault::NoReply, c.silentReplies);
        std::thread mover;
        if (c.meterMoves) {
            mover = std::thread([&] {
                if (meter.sim.WaitForRequests(1, 10000))
                    meter.sim.SetAddress(5);
            });
        }
        Press(form.SetButton(CSetParmForm::kSystemInfo));
        if (mover.joinable())
            mover.join();

        const auto log = meter.sim.Log();
        ASSERT_EQ(log.size(), c.readAddresses.size() + 1);
        ExpectRequest(log[0], 16, 200, 6, {std::atoi(c.address), 5, 0, 0, 0, c.baud});
        EXPECT_EQ(log[0].address, 1);
        for (std::size_t i = 0; i < c.readAddresses.size(); ++i) {
            ExpectRequest(log[i + 1], 3, 200, 6);
            EXPECT_EQ(log[i + 1].address, c.readAddresses[i]);
        }
        EXPECT_EQ(g_nDeviceAddr, 1); // the connection is the operator's
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text.toStdString(), c.box);
            EXPECT_EQ(boxes.boxes[0].icon, c.icon);
        }
        EXPECT_EQ(Initial(CSetParmForm::kSystemInfo, 3), c.shownAddress);
    }
    meter.sim.SetAddress(1);
}

// Every text the form can show fits its cell, and the picture of the form after a Read with a
// pairing list dropped down is saved for a look.
TEST_F(SetParmFormTest, AfterAReadEveryTextFitsItsCell)
{
    meter.sim.SetRegisters(200, {247, 10000, 1, 0, 0, 0});
    meter.sim.SetRegisters(209, {0x8003, 0x8002, 0x8001});
    meter.sim.SetRegisters(212, {0, 120, 1, 120});
    for (Group group : kGroups) {
        Press(form.ReadButton(group));
        CGridCtrl& grid = Grid(group);
        const QFontMetrics fm(grid.font());
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            for (int col = 0; col < grid.GetColumnCount(); ++col) {
                const int room = TextRoom(grid, row, col);
                EXPECT_LE(fm.horizontalAdvance(grid.GetCellText(row, col)), room)
                    << group << " " << row << "," << col;
                if (CGridCellCombo* combo = grid.GetComboCell(row, col)) {
                    for (const QString& option : combo->GetOptions())
                        EXPECT_LE(fm.horizontalAdvance(option), room) << option.toStdString();
                }
            }
            EXPECT_GE(grid.GetRowHeight(row), fm.height() + 2 * CGridCellBase::kTextMarginY);
        }
    }
    // Grids inside their boxes, buttons below the grids.
    for (QGroupBox* box : form.findChildren<QGroupBox*>()) {
        int inside = 0;
        for (Group group : kGroups) {
            if (box->geometry().contains(Grid(group).geometry())) {
                ++inside;
                EXPECT_TRUE(box->geometry().contains(form.SetButton(group)->geometry()));
                EXPECT_GT(form.ReadButton(group)->y(), Grid(group).geometry().bottom());
            }
        }
        EXPECT_EQ(inside, 1) << box->title().toStdString();
    }
    EXPECT_TRUE(boxes.boxes.empty());

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    CGridCtrl& phase = Grid(CSetParmForm::kPhaseAdjust);
    QTest::mouseClick(&phase, Qt::LeftButton, {}, phase.GetCellRect(2, 2).center());
    auto* combo = qobject_cast<QComboBox*>(phase.GetEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return combo->view()->isVisible(); }));
    EXPECT_TRUE(SaveWithDroppedList(form, *combo,
                                    QStringLiteral(KRV68_TEST_OUTPUT_DIR "/setparm-form.png")));
    phase.EndEditing(false);
}
