// The dead-zone dialog on its own against the simulated meter: the upload when it opens, the
// keyed write in register order and its read-back, refusals, no meter, and 退出.
#include "factory/DeadZoneDlg.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCellNumeric.h"
#include "widgets/CGridCtrl.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The set-value column as the dialog opens, in grid row order. It matches the defaults the codec
// test checks.
const QStringList kDefaults = {"100", "100", "100", "10", "10", "10", "30", "50", "50", "50"};

// Starts at row 1 to skip the header row, so the result has one entry per dead-zone row.
QStringList Column(const CGridCtrl& grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        texts << grid.GetCellText(row, col);
    return texts;
}

class DeadZoneDlgTest : public ::testing::Test
{
protected:
    // The meter is constructed with the flag. The no-meter fixture passes false, and Open then
    // ends on the stop box instead of filled cells.
    explicit DeadZoneDlgTest(bool connect = true) : meter(connect) {}

    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
        // Registers 1023 ... 1032.
        meter.sim.SetRegisters(1023, {51, 52, 53, 101, 102, 103, 11, 12, 13, 31});
        // Clears the log so it holds only the requests the dialog makes.
        meter.sim.ClearLog();
    }

    // Shows the dialog and waits for the upload it makes when it opens.
    void Open()
    {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // The first wait only sees that the upload started, either a logged request or a box. The
        // second wait sees that it finished.
        ASSERT_TRUE(WaitUntil([&] { return !meter.sim.Log().empty() || !boxes.boxes.empty(); }));
        // The upload runs on this thread: once it is done its cells or its box are there.
        ASSERT_TRUE(WaitUntil(
            [&] { return !boxes.boxes.empty() || !dlg.Grid()->GetCellText(1, 1).isEmpty(); }));
    }

    // Members are built in declaration order: the meter and the recorder exist before the dialog
    // and are destroyed after it.
    SimulatedMeter meter;
    BoxRecorder boxes;
    CDeadZoneDlg dlg;
};

class DeadZoneDlgNoMeterTest : public DeadZoneDlgTest
{
protected:
    DeadZoneDlgNoMeterTest() : DeadZoneDlgTest(false) {}
};

} // namespace

TEST_F(DeadZoneDlgTest, OpensWithTheDefaultsAndUploads)
{
    // All of this is checked before Open, so the layout and defaults come from construction, not
    // from the upload.
    EXPECT_EQ(dlg.windowTitle(), "死区设置");
    EXPECT_TRUE(dlg.isModal());
    CGridCtrl& grid = *dlg.Grid();
    ASSERT_EQ(grid.GetRowCount(), 11);
    ASSERT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "项目");
    EXPECT_EQ(grid.GetCellText(0, 1), "当前值");
    EXPECT_EQ(grid.GetCellText(0, 2), "设定值");
    EXPECT_EQ(grid.GetDefaultBackColour(), QColor(255, 255, 213));
    EXPECT_EQ(Column(grid, 0),
              (QStringList{"A相电压(0.01V)", "B相电压(0.01V)", "C相电压(0.01V)", "A相电流(mA)",
                           "B相电流(mA)", "C相电流(mA)", "零序电流(mA)", "A相电流电能死区(mA)",
                           "B相电流电能死区(mA)", "C相电流电能死区(mA)"}));
    EXPECT_EQ(Column(grid, 2), kDefaults);
    for (int row = 1; row <= 10; ++row) {
        EXPECT_FALSE(grid.IsCellEditable(row, 1));
        EXPECT_TRUE(grid.IsCellEditable(row, 2));
        // Set values use numeric cells, which is why letters typed later never reach them.
        EXPECT_NE(dynamic_cast<CGridCellNumeric*>(grid.GetCell(row, 2)), nullptr);
    }
    EXPECT_EQ(dlg.UploadButton()->text(), "上传");
    EXPECT_EQ(dlg.DownloadButton()->text(), "下设");
    EXPECT_EQ(dlg.ExitButton()->text(), "退出");
    EXPECT_TRUE(meter.sim.Log().empty()); // nothing before it shows

    Open();
    EXPECT_EQ(Column(grid, 1),
              (QStringList{"101", "102", "103", "11", "12", "13", "31", "51", "52", "53"}));
    EXPECT_EQ(Column(grid, 2), kDefaults);
    const auto log = meter.sim.Log();
    // One function-3 read of all ten registers from 1023 fills the whole current column.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].function, 3);
    EXPECT_EQ(log[0].start, 1023);
    EXPECT_EQ(log[0].count, 10);
    EXPECT_TRUE(boxes.boxes.empty());

    const QString dir = QStringLiteral(KRV68_TEST_OUTPUT_DIR);
    // The grab is saved under the test output directory as a picture of the opened dialog.
    EXPECT_TRUE(dlg.grab().save(dir + "/dead_zone_dlg.png"));
}

TEST_F(DeadZoneDlgTest, DownloadWritesInRegisterOrderAndShowsTheReadBack)
{
    Open();
    meter.sim.ClearLog();
    const QStringList set = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "65535"};
    for (int row = 1; row <= 10; ++row)
        dlg.Grid()->SetCellText(row, 2, set[row - 1]);
    QTest::mouseClick(dlg.DownloadButton(), Qt::LeftButton);

    const auto log = meter.sim.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].function, 16);
    EXPECT_EQ(log[0].start, 1023);
    EXPECT_EQ(log[0].count, 11);
    // Values follow register order: 52 first, then rows 8 to 10 (8, 9, 65535), then rows 1 to 7.
    // That makes eleven values from 1023.
    EXPECT_EQ(log[0].values, (std::vector<int>{52, 8, 9, 65535, 1, 2, 3, 4, 5, 6, 7}));
    // After the write, the dialog reads the block back, and the current column shows what the
    // meter now holds.
    EXPECT_EQ(log[1].function, 3);
    EXPECT_EQ(log[1].start, 1023);
    EXPECT_EQ(log[1].count, 10);
    // Each value back in the row it was entered in.
    EXPECT_EQ(Column(*dlg.Grid(), 1), set);
    // The registers hold the ten entered values without the leading 52.
    EXPECT_EQ(meter.sim.Registers(1023, 10), (std::vector<int>{8, 9, 65535, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(boxes.boxes.empty());

    // 上传 reads again.
    meter.sim.SetRegister(1032, 77);
    meter.sim.ClearLog();
    QTest::mouseClick(dlg.UploadButton(), Qt::LeftButton);
    // Register 1032 belongs to row 7, so 77 appears there.
    EXPECT_EQ(dlg.Grid()->GetCellText(7, 1), "77");
    // 上传 makes one read, as the opening upload does.
    EXPECT_EQ(meter.sim.Log().size(), 1u);
}

TEST_F(DeadZoneDlgTest, RefusedSetValuesSendNothing)
{
    Open();
    meter.sim.ClearLog();
    const struct
    {
        int row;
        const char* text;
        const char* message;
    } cases[] = {
        {10, "65536", "死区值必须在0~65535之间!"},
        {1, "99999999999", "死区值必须在0~65535之间!"},
        {4, "mA", "“mA”不是数字!"},
        {5, "", "请输入数值!"},
        {6, "12abc", "“12abc”不是数字!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Boxes are cleared for each case so that size 1 proves exactly one refusal per click.
        boxes.boxes.clear();
        // All rows go back to the defaults so only the case's own row is bad.
        for (int row = 1; row <= 10; ++row)
            dlg.Grid()->SetCellText(row, 2, kDefaults[row - 1]);
        dlg.Grid()->SetCellText(c.row, 2, c.text);
        QTest::mouseClick(dlg.DownloadButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.boxes[0].caption, "警告");
        EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Exclamation);
    }
    QTest::qWait(50);
    // After every refusal and a short wait, the meter has still seen no request at all.
    EXPECT_TRUE(meter.sim.Log().empty());
}

TEST_F(DeadZoneDlgTest, ExitClosesTheModalDialog)
{
    // The click is delayed so that it lands once exec() is running the dialog's loop.
    QTimer::singleShot(300, &dlg, [&] { QTest::mouseClick(dlg.ExitButton(), Qt::LeftButton); });
    QTimer::singleShot(20000, &dlg, [&] { dlg.done(42); }); // should 退出 not close it
    const int result = dlg.exec();
    // Rejected, not 42, shows that 退出 ended the dialog before the fallback timer.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DeadZoneDlgNoMeterTest, OpensWithDefaultsEmptyValuesAndTheMessageOnce)
{
    Open();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "无法读取仪表数据!");
    EXPECT_EQ(boxes.boxes[0].caption, "警告");
    EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Stop);
    // With no meter the current column stays empty, one empty text per row, and the set values
    // keep their defaults.
    EXPECT_EQ(Column(*dlg.Grid(), 1), QStringList(10, QString()));
    EXPECT_EQ(Column(*dlg.Grid(), 2), kDefaults);
    // Showing it again (another window got in front) reads nothing more.
    dlg.hide();
    dlg.show();
    QTest::qWait(300);
    // Still one box after 300 ms: the upload happens only on the first show.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(DeadZoneDlgTest, EditingKeysStayInTheGrid)
{
    Open();
    meter.sim.ClearLog();
    CGridCtrl& grid = *dlg.Grid();
    // Esc ends the edit with the old text, and does not close the dialog.
    ASSERT_TRUE(grid.EditCell(1, 2, QChar('7')));
    ASSERT_NE(grid.GetEditor(), nullptr);
    QTest::keyClick(grid.GetEditor(), Qt::Key_Escape);
    EXPECT_FALSE(grid.IsEditing());
    // Esc restores "100", the default from before the edit.
    EXPECT_EQ(grid.GetCellText(1, 2), "100");
    EXPECT_TRUE(dlg.isVisible());
    // Enter keeps the edit, and sends nothing.
    ASSERT_TRUE(grid.EditCell(1, 2, QChar('7')));
    QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
    // Return commits the typed text into the cell.
    EXPECT_EQ(grid.GetCellText(1, 2), "7");
    EXPECT_TRUE(dlg.isVisible());
    // Letters do not get into a set value.
    ASSERT_TRUE(grid.EditCell(2, 2));
    QTest::keyClicks(grid.GetEditor(), "1x2");
    QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
    // The 'x' is dropped, so "1x2" commits as "12".
    EXPECT_EQ(grid.GetCellText(2, 2), "12");
    QTest::qWait(50);
    // None of the editing reached the meter.
    EXPECT_TRUE(meter.sim.Log().empty());
}
