// The alarm-parameter form against the simulated meter on a pseudo-terminal: the opening read,
// Read, the exact block Set writes and reads back, refusals that send nothing, and no meter.
#include "settings/SetAlarmForm.h"
#include "SettingFormTestSupport.h"
#include "shell/DialogUnits.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCellCombo.h"
#include "widgets/CGridCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The meter's block for the opening read, and what the form shows for it, row by row
// (value, delay) for rows 2 to 8.
const std::vector<int> kMeterBlock = {22000, 5, 11000, 10, 0x27C0, 0x0009, 30,  10, 0, 0,
                                      6000,  1, 4500,  2,  1,      0,      120, 1,  0};
const char* const kShown[7][2] = {
    {"220.00V", "5s"}, {"110.00V", "10s"}, {"60000.0A", "30s"}, {"1.0A", "0s"},
    {"60.00Hz", "1s"}, {"45.00Hz", "2s"},  {"0.1kW", "120s"},
};

void ExpectRequest(const SimRequest& r, int function, const std::vector<int>& values = {})
{
    EXPECT_EQ(r.function, function);
    EXPECT_EQ(r.start, 220);
    EXPECT_EQ(r.count, 19);
    EXPECT_EQ(r.values, values);
}

// A setting cell (row, column) and its text; a list position for rows 9 and 10.
struct Edit
{
    int row;
    int col;
    const char* text;
    int pos = -2;
};

class SetAlarmFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        meter.sim.SetRegisters(220, kMeterBlock);
        form.resize(form.minimumSize());
        form.OnInitialUpdate();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    CGridCtrl& Grid() { return *form.Grid(); }
    QString Text(int row, int col) { return Grid().GetCellText(row, col); }
    void Apply(const std::vector<Edit>& edits)
    {
        for (const Edit& e : edits) {
            if (e.pos >= -1)
                Grid().GetComboCell(e.row, e.col)->SetCurSel(e.pos);
            else
                Grid().SetCellText(e.row, e.col, QString::fromUtf8(e.text));
        }
    }
    void Press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The typed cells of edits still hold what was typed.
    void ExpectTypedTextsKept(const std::vector<Edit>& edits)
    {
        for (const Edit& e : edits) {
            if (e.pos < -1) {
                EXPECT_EQ(Text(e.row, e.col), e.text);
            }
        }
    }
    void RestoreSettings()
    {
        for (int row = 2; row <= 8; ++row) {
            Grid().SetCellText(row, 3, kShown[row - 2][0]);
            Grid().SetCellText(row, 4, kShown[row - 2][1]);
        }
        Grid().GetComboCell(9, 3)->SetCurSel(kMeterBlock[17]);
        Grid().GetComboCell(10, 3)->SetCurSel(kMeterBlock[18]);
    }

    SimulatedMeter meter;
    BoxRecorder boxes;
    CSetAlarmForm form;
};

} // namespace

TEST_F(SetAlarmFormTest, OpeningReadFillsBothColumnPairs)
{
    const auto log = meter.sim.Log();
    ASSERT_EQ(log.size(), 1u);
    ExpectRequest(log[0], 3);
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_EQ(Grid().geometry(), MapDialogRect(18, 21, 353, 207));
    EXPECT_EQ(form.ReadButton()->geometry(), MapDialogRect(92, 264, 50, 14));
    EXPECT_EQ(form.SetButton()->geometry(), MapDialogRect(200, 264, 50, 14));
    ASSERT_EQ(Grid().GetRowCount(), 11);
    ASSERT_EQ(Grid().GetColumnCount(), 5);
    EXPECT_EQ(Grid().GetFixedRowCount(), 1);
    EXPECT_EQ(Grid().GetFixedColumnCount(), 1);
    // Column 0 keeps its 150 pixels and takes its share of the spare width.
    EXPECT_GT(Grid().GetColumnWidth(0), 150);
    EXPECT_GT(Grid().GetColumnWidth(0), Grid().GetColumnWidth(1));
    int total = 0;
    for (int col = 0; col < 5; ++col)
        total += Grid().GetColumnWidth(col);
    EXPECT_EQ(total, Grid().width());

    const QStringList headers = {"Item", "Initial value", "Initial value", "Setting value",
                                 "Setting value"};
    const QStringList labels = {" ",
                                "Voltage Upper limit",
                                "Voltage Lower limit",
                                "Current Upper limit",
                                "Current Lower limit",
                                "Frequency Upper limit",
                                "Frequency Lower limit",
                                "Power Upper limit",
                                "Voltage Phase lose",
                                "DI1 OFF"};
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(Text(0, col), headers[col]);
    for (int row = 1; row < 11; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Text(row, 0), labels[row - 1]);
        EXPECT_FALSE(Grid().IsCellEditable(row, 1));
        EXPECT_FALSE(Grid().IsCellEditable(row, 2));
        EXPECT_TRUE(Grid().IsCellEditable(row, 3));
        EXPECT_TRUE(Grid().IsCellEditable(row, 4));
    }
    EXPECT_EQ(Text(1, 1), "Value");
    EXPECT_EQ(Text(1, 2), "Delay time");
    EXPECT_EQ(Text(1, 3), "Value");
    EXPECT_EQ(Text(1, 4), "Delay time");
    for (int row = 2; row <= 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Text(row, 1), kShown[row - 2][0]);
        EXPECT_EQ(Text(row, 2), kShown[row - 2][1]);
        EXPECT_EQ(Text(row, 3), kShown[row - 2][0]);
        EXPECT_EQ(Text(row, 4), kShown[row - 2][1]);
    }
    // Opposite list orders: 1 is "OFF" for phase loss, 0 is "OFF" for DI1.
    EXPECT_EQ(Text(9, 1), "OFF");
    EXPECT_EQ(Text(9, 3), "OFF");
    EXPECT_EQ(Text(10, 1), "OFF");
    EXPECT_EQ(Text(10, 3), "OFF");
    EXPECT_EQ(Grid().GetComboCell(9, 3)->GetOptions(), QStringList({"ON", "OFF"}));
    EXPECT_EQ(Grid().GetComboCell(10, 3)->GetOptions(), QStringList({"OFF", "ON"}));
    EXPECT_TRUE(Grid().GetComboCell(9, 3)->IsDropList());
    EXPECT_NE(Grid().GetComboCell(9, 1), nullptr);
    EXPECT_EQ(Text(9, 2), "");
    EXPECT_EQ(Text(9, 4), "");
}

// Read refreshes the initial columns and every setting the operator left alone; an edited one
// keeps the operator's value, and Set writes it with the rest as the meter holds it.
TEST_F(SetAlarmFormTest, ReadFillsTheSettingsTheOperatorLeftAlone)
{
    const std::vector<int> other = {26400, 3, 17600, 4, 500, 0, 6, 0, 0, 0,
                                    5500,  7, 4500,  8, 0,   0, 9, 0, 1};
    meter.sim.SetRegisters(220, other);
    Apply({{2, 3, "230V"}});
    meter.sim.ClearLog();
    Press(form.ReadButton());
    auto log = meter.sim.Log();
    ASSERT_EQ(log.size(), 1u);
    ExpectRequest(log[0], 3);
    EXPECT_EQ(Text(2, 1), "264.00V");
    EXPECT_EQ(Text(2, 3), "230V");
    EXPECT_EQ(Text(3, 1), "176.00V");
    EXPECT_EQ(Text(3, 3), "176.00V");
    EXPECT_EQ(Text(4, 3), "50.0A");
    EXPECT_EQ(Text(8, 4), "9s");
    EXPECT_EQ(Text(9, 3), "ON");
    EXPECT_EQ(Text(10, 3), "ON");

    meter.sim.ClearLog();
    Press(form.SetButton());
    std::vector<int> expected = other;
    expected[0] = 23000;
    log = meter.sim.Log();
    ASSERT_EQ(log.size(), 2u);
    ExpectRequest(log[0], 16, expected);
    EXPECT_EQ(Text(2, 3), "230.00V"); // what the meter now holds
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join("|").toStdString();
}

// Values the form cannot set are shown as read; left untouched they are refused at Set.
TEST_F(SetAlarmFormTest, ReadShowsOddValuesAsTheMeterHoldsThem)
{
    meter.sim.SetRegisters(220, {0, 0, 0, 0, 0, 0, 0, 0, 0, 65535, 0, 0, 0, 0, 0, 0, 0, 0, 7});
    meter.sim.SetRegister(237, 3);
    meter.sim.ClearLog();
    Press(form.ReadButton());
    EXPECT_EQ(Text(2, 1), "0.00V");
    EXPECT_EQ(Text(2, 2), "0s");
    EXPECT_EQ(Text(4, 1), "0.0A");
    EXPECT_EQ(Text(5, 2), "-1s"); // delays are shown signed
    EXPECT_EQ(Text(8, 1), "0.0kW");
    // Positions outside the two-item lists.
    EXPECT_EQ(Text(9, 1), QStringLiteral("数据有误"));
    EXPECT_EQ(Text(10, 1), QStringLiteral("数据有误"));
    EXPECT_EQ(Text(9, 3), QStringLiteral("数据有误"));
    EXPECT_TRUE(boxes.boxes.empty());
    Press(form.SetButton());
    EXPECT_EQ(boxes.Texts(),
              QStringList{"Delay time of Current Lower limit setting range 0s ~ 120s!"});
    EXPECT_EQ(meter.sim.Log().size(), 1u);
}

// The opening read failed: the settings hold nothing of the meter's, and a Set would write 0
// to every limit, switching those alarms off. It is refused until a Read fills them.
TEST_F(SetAlarmFormTest, AfterAFailedOpeningReadSetWaitsForARead)
{
    meter.sim.InjectFault(SimFault::NoReply, 1);
    form.OnInitialUpdate();
    EXPECT_EQ(boxes.Texts(), QStringList{"Communication failed!"});
    meter.sim.ClearLog();
    Press(form.SetButton());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "Please read the parameters from the meter first!");
    EXPECT_EQ(boxes.boxes[1].caption, "Warning");
    EXPECT_EQ(boxes.boxes[1].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(meter.sim.Log().empty());

    Press(form.ReadButton());
    Apply({{7, 4, "3"}});
    meter.sim.ClearLog();
    Press(form.SetButton());
    std::vector<int> expected = kMeterBlock;
    expected[13] = 3;
    const auto log = meter.sim.Log();
    ASSERT_EQ(log.size(), 2u);
    ExpectRequest(log[0], 16, expected);
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

// Settings read before a Stop and a new Connect belong to that connection.
TEST_F(SetAlarmFormTest, ReadsBelongToTheirConnection)
{
    g_SerialPort.Close();
    ASSERT_TRUE(g_SerialPort.Open(meter.sim.PortPath(), 9600, 8, 0, 0));
    meter.sim.ClearLog();
    Press(form.SetButton());
    EXPECT_EQ(boxes.Texts(), QStringList{"Please read the parameters from the meter first!"});
    EXPECT_TRUE(meter.sim.Log().empty());
    Press(form.ReadButton());
    meter.sim.ClearLog();
    Press(form.SetButton());
    ASSERT_EQ(meter.sim.Log().size(), 2u);
    ExpectRequest(meter.sim.Log()[0], 16, kMeterBlock);
}

TEST_F(SetAlarmFormTest, SetWritesTheBlockInRegisterOrderThenReadsItBack)
{
    const struct
    {
        const char* name;
        std::vector<Edit> edits;
        std::vector<int> written;
    } cases[] = {
        // What the opening read showed goes back unchanged, units and all.
        {"unchanged", {}, kMeterBlock},
        {"edges",
         {{2, 3, "400"},
          {2, 4, "120s"},
          {3, 3, "220.009"},
          {3, 4, "0s"},
          {4, 3, "60000"},
          {5, 3, "0"},
          {6, 3, "65"},
          {7, 3, "45"},
          {8, 3, "0.1"},
          {8, 4, "0"},
          {9, 3, "", 0},
          {10, 3, "", 1}},
         {40000, 120, 22000, 0, 0x27C0, 0x0009, 30, 0, 0, 0, 6500, 1, 4500, 2, 1, 0, 0, 0, 1}},
        // Zero switches a limit off and passes the pair checks.
        {"upper off",
         {{2, 3, "0"}, {3, 3, "230"}, {4, 3, "0"}, {5, 4, "0"}, {6, 3, "0"}, {7, 3, "50"}},
         {0, 5, 23000, 10, 0, 0, 30, 10, 0, 0, 0, 1, 5000, 2, 1, 0, 120, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        meter.sim.SetRegisters(220, kMeterBlock);
        form.OnInitialUpdate(); // built again from scratch, with a fresh opening read
        EXPECT_EQ(form.findChildren<CGridCtrl*>().size(), 1);
        EXPECT_EQ(form.findChildren<QPushButton*>().size(), 2);
        Apply(c.edits);
        meter.sim.ClearLog();
        boxes.boxes.clear();
        Press(form.SetButton());

        const auto log = meter.sim.Log();
        ASSERT_EQ(log.size(), 2u);
        ExpectRequest(log[0], 16, c.written);
        ExpectRequest(log[1], 3);
        EXPECT_GE(log[1].time - log[0].time, std::chrono::milliseconds(290));
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join("|").toStdString();
        EXPECT_EQ(meter.sim.Registers(220, 19), c.written);
        // The read-back shows what the meter now holds, in both column pairs.
        const std::vector<int> regs = meter.sim.Registers(220, 19);
        EXPECT_EQ(Text(2, 1).toStdString(),
                  QString::asprintf("%0.2fV", regs[0] * 0.01).toStdString());
        EXPECT_EQ(Text(2, 2), QStringLiteral("%1s").arg(regs[1]));
        for (int row = 2; row <= 10; ++row) {
            EXPECT_EQ(Text(row, 3), Text(row, 1)) << row;
            EXPECT_EQ(Text(row, 4), Text(row, 2)) << row;
        }
    }
}

TEST_F(SetAlarmFormTest, OperatorTypesAndPicksThenPressesSet)
{
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    CGridCtrl& grid = Grid();
    // Voltage upper value: click, type over the text, leave the editor open.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetCellRect(2, 3).center());
    auto* editor = qobject_cast<QLineEdit*>(grid.GetEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "250.5V");
    // Phase loss: open the list and pick "ON".
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetCellRect(9, 3).center());
    auto* combo = qobject_cast<QComboBox*>(grid.GetEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return combo->view()->isVisible(); }));
    EXPECT_EQ(combo->currentText(), "OFF");
    QTest::keyClick(combo->view(), Qt::Key_Up);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !grid.IsEditing(); }));
    // Current lower delay: type, then press Set with the editor still open.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetCellRect(5, 4).center());
    editor = qobject_cast<QLineEdit*>(grid.GetEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "99");
    meter.sim.ClearLog();
    Press(form.SetButton());

    std::vector<int> expected = kMeterBlock;
    expected[0] = 25050;
    expected[9] = 99;
    expected[17] = 0;
    const auto log = meter.sim.Log();
    ASSERT_EQ(log.size(), 2u);
    ExpectRequest(log[0], 16, expected);
    EXPECT_EQ(Text(2, 1), "250.50V");
    EXPECT_EQ(Text(5, 2), "99s");
    EXPECT_EQ(Text(9, 1), "ON");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SetAlarmFormTest, RefusalsSendNothingAndKeepTheCells)
{
    const std::string vu = "Value of Voltage Upper limit setting range 110.00V ~ 400.00V!";
    const struct
    {
        std::vector<Edit> edits;
        std::string message;
    } cases[] = {
        {{{2, 3, "400.01"}}, vu},
        {{{2, 3, "109.99"}}, vu},
        {{{2, 3, "-5"}}, vu},
        {{{2, 4, "121"}}, "Delay time of Voltage Upper limit setting range 0s ~ 120s!"},
        {{{3, 3, "401"}}, "Value of Voltage Lower limit setting range 110.00V ~ 400.00V!"},
        {{{3, 4, "-1s"}}, "Delay time of Voltage Lower limit setting range 0s ~ 120s!"},
        {{{2, 3, "220"}, {3, 3, "230"}},
         "Value of Voltage Upper limit should > Value of Voltage Lower limit!"},
        {{{2, 3, "230"}, {3, 3, "230V"}},
         "Value of Voltage Upper limit should > Value of Voltage Lower limit!"},
        {{{4, 3, "60000.1"}}, "Value of Current Upper limit setting range 1.0A ~ 60000.0A!"},
        {{{4, 4, "121"}}, "Delay time of Current Upper limit setting range 0s ~ 120s!"},
        {{{5, 3, "0.5"}}, "Value of Current Lower limit setting range 1.0A ~ 60000.0A!"},
        {{{5, 4, "500"}}, "Delay time of Current Lower limit setting range 0s ~ 120s!"},
        {{{4, 3, "5"}, {5, 3, "5"}},
         "Value of Current Upper limit should > Value of Current Lower limit!"},
        {{{6, 3, "65.01"}}, "Value of Frequency Upper limit setting range 45.00Hz ~ 65.00Hz!"},
        {{{6, 4, "121"}}, "Delay time of Frequency Upper limit setting range 0s ~ 120s!"},
        {{{7, 3, "44.99"}}, "Value of Frequency Lower limit setting range 45.00Hz ~ 65.00Hz!"},
        {{{7, 4, "121"}}, "Delay time of Frequency Lower limit setting range 0s ~ 120s!"},
        {{{6, 3, "50"}, {7, 3, "55"}},
         "Value of Frequency Upper limit should > Value of Frequency Lower limit!"},
        {{{8, 3, "0.09"}}, "Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!"},
        {{{8, 4, "121s"}}, "Delay time of Power Upper limit setting range 0s ~ 120s!"},
        // Text that is not a number would read 0, which switches a limit off.
        {{{2, 3, "abc"}}, "\"abc\" is not a number!"},
        {{{6, 4, "-"}}, "\"-\" is not a number!"},
        {{{8, 3, ".kW"}}, "\".kW\" is not a number!"},
        // Numbers are read whole: "230,5" would write 230 V, "5abc" 5 s.
        {{{2, 3, "230,5"}}, "\"230,5\" is not a number!"},
        {{{2, 3, "230 A"}}, "\"230 A\" is not a number!"},
        {{{4, 4, "5abc"}}, "\"5abc\" is not a number!"},
        {{{4, 4, "5.5s"}}, "\"5.5s\" is not a whole number!"},
        {{{6, 3, ""}}, "Please enter a number!"},
        // The first failing step wins.
        {{{2, 3, "500"}, {4, 4, "500"}}, vu},
        // A position outside the lists has no register value to write.
        {{{10, 3, "", -1}}, "Please choose DI1 OFF from the list!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        RestoreSettings(); // what the opening read put there
        Apply(c.edits);
        meter.sim.ClearLog();
        boxes.boxes.clear();
        Press(form.SetButton());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.toStdString(), c.message);
        EXPECT_EQ(boxes.boxes[0].caption, "Warning");
        EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(meter.sim.Log().empty());
        ExpectTypedTextsKept(c.edits);
    }
}

// With no connection, opening and Read tell the operator to connect; Set asks for a Read.
TEST(SetAlarmFormNoMeter, OpenAndReadSayNotConnectedAndSetAsksForARead)
{
    SimulatedMeter meter(false);
    ASSERT_TRUE(meter.ok);
    BoxRecorder boxes;
    CSetAlarmForm form;
    form.resize(form.minimumSize());
    form.OnInitialUpdate();
    form.show();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Nothing was filled: the settings hold no values, the lists their default positions.
    EXPECT_EQ(form.Grid()->GetCellText(2, 1), "");
    EXPECT_EQ(form.Grid()->GetCellText(2, 3), "");
    EXPECT_EQ(form.Grid()->GetCellText(9, 3), "ON");
    EXPECT_EQ(form.Grid()->GetCellText(10, 3), "OFF");
    QTest::mouseClick(form.ReadButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    QTest::mouseClick(form.SetButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes.boxes[i].text, "Not connected: press Connect first");
        EXPECT_EQ(boxes.boxes[i].caption, "Warning");
        EXPECT_EQ(boxes.boxes[i].icon, MsgIcon::Exclamation);
    }
    EXPECT_EQ(boxes.boxes[2].text, "Please read the parameters from the meter first!");
    EXPECT_EQ(boxes.boxes[2].icon, MsgIcon::Exclamation);
    EXPECT_EQ(form.Grid()->GetCellText(2, 1), "");
    EXPECT_TRUE(meter.sim.Log().empty());
}

// Every text the form can show fits its cell, and the picture of the form after a Read with the
// phase-loss list dropped down is saved for a look.
TEST_F(SetAlarmFormTest, AfterAReadEveryTextFitsItsCell)
{
    // The widest values the settings allow.
    meter.sim.SetRegisters(220, {40000, 120, 40000, 120, 0x27C0, 9, 120, 0x27C0, 9, 120, 6500, 120,
                                 6500, 120, 0x1A80, 6, 120, 0, 1});
    Press(form.ReadButton());
    Apply({{2, 3, "400.00V"}, {4, 3, "60000.0A"}, {8, 3, "40000.0kW"}, {8, 4, "120s"}});
    EXPECT_EQ(Text(8, 1), "40000.0kW");
    CGridCtrl& grid = Grid();
    const QFontMetrics fm(grid.font());
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            EXPECT_LE(fm.horizontalAdvance(Text(row, col)), TextRoom(grid, row, col))
                << row << "," << col;
        }
        EXPECT_GE(grid.GetRowHeight(row), fm.height() + 2 * CGridCellBase::kTextMarginY);
    }
    EXPECT_GT(form.ReadButton()->y(), grid.geometry().bottom());
    EXPECT_TRUE(boxes.boxes.empty());

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetCellRect(9, 3).center());
    auto* combo = qobject_cast<QComboBox*>(grid.GetEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return combo->view()->isVisible(); }));
    EXPECT_TRUE(SaveWithDroppedList(form, *combo,
                                    QStringLiteral(KRV68_TEST_OUTPUT_DIR "/setalarm-form.png")));
    grid.EndEditing(false);
}
