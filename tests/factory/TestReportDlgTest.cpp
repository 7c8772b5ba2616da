// The report dialog and the workbench's save flow, with the save dialog and the message boxes
// answered through their seams and the report written to real files.
#include "factory/TestReportDlg.h"
#include "factory/RunTestReport.h"
#include "shell/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes in binary mode, so the report's GBK bytes and CRLF line ends reach
// the comparison unchanged. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects a combo's entries in list order, so a combo's whole list can be checked with one
// EXPECT_EQ.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Types `text` into `w` key by key, as a keyboard would (Chinese characters included).
void Type(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        // An ASCII character is sent with its upper-case code, which is the Qt key code for
        // letters, digits and most symbols: 'a' goes as Key_A with text "a". Any other character,
        // such as '号', goes as Key_unknown and relies on the event's text alone.
        const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        // sendEvent delivers each event synchronously, so the widget has handled one character
        // before the next one is sent.
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// A grid as the workbench shows it after a test of phase A voltage.
ReportGridTexts Grid()
{
    ReportGridTexts grid;
    grid[0] = {"编号",        "项目",        "标准源",      "仪表", "单位",
               "允许误差(%)", "相对误差(%)", "引用误差(%)", "结果"};
    // Every row below the header gets its row number, and its other cells stay empty.
    for (int r = 1; r < kReportRows; ++r)
        grid[r][0] = QString::number(r);
    // Replaces row 1 as a whole, including its number, with a finished phase A voltage result.
    grid[1] = {"1", "A相电压", "220.00", "220.01", "V", "0.2", "0.005", "", "OK"};
    return grid;
}

// Answers the next report dialog: `fill` sets its controls, then 确定 or 取消 is clicked.
class DialogAnswer
{
public:
    // RunTestReport opens the dialog modally and blocks, so the answer cannot come from the test's
    // own code. The timer fires every 10 ms from the modal event loop and does nothing until the
    // active modal widget is a CTestReportDlg.
    DialogAnswer(std::function<void(CTestReportDlg&)> fill, bool confirm)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, fill = std::move(fill), confirm] {
            auto* dlg = qobject_cast<CTestReportDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            // The timer stops before the click closes the dialog, so each DialogAnswer answers
            // exactly one dialog and never reaches a later one.
            m_timer.stop();
            // Counts the dialogs answered, which lets a test prove that the dialog really
            // appeared.
            ++shown;
            fill(*dlg);
            QTest::mouseClick(confirm ? dlg->OkButton() : dlg->CancelButton(), Qt::LeftButton);
        });
        m_timer.start(10);
    }

    int shown = 0;

private:
    // The lambda captures this, and the timer is a member, so the timer cannot outlive the object
    // it refers to. Destroying the object at the end of its scope also ends the polling.
    QTimer m_timer;
};

// Records the save dialogs asked and answers with `answer` (empty: cancelled).
struct SaveAnswer
{
    // Installs a save-dialog responder and keeps the one it replaced. The destructor puts that one
    // back, so the answer only holds inside the object's scope.
    explicit SaveAnswer(QString path) : answer(std::move(path))
    {
        previous = SetSaveFileResponder(
            [this](const QString&, const QString& name, const QString& filter) {
                names << name;
                filters << filter;
                // An empty answer stands for the user cancelling the save dialog.
                return answer;
            });
    }
    ~SaveAnswer() { SetSaveFileResponder(previous); }

    QString answer;
    QStringList names, filters;
    SaveFileResponder previous;
};

// Answers every message box with Ok and records it, so no box blocks a test. The previous
// responder is restored on destruction.
struct Boxes
{
    Boxes()
    {
        previous = SetMessageResponder([this](const MessageRecord& m) {
            shown.push_back(m);
            return MsgResult::Ok;
        });
    }
    ~Boxes() { SetMessageResponder(previous); }

    std::vector<MessageRecord> shown;
    MessageResponder previous;
};

class ReportFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place and creates the directory, so afterwards name holds
        // the real path. A null result stops the test in SetUp.
        char name[] = "/tmp/krv68-report-dlg-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Builds an absolute path inside the test's own directory, in the QString form the save
    // responder returns.
    QString Path(const char* name) const { return QString::fromStdString(dir / name); }

    fs::path dir;
    // Passed by reference to RunTestReport, which updates it when the dialog is confirmed. Tests
    // read it afterwards.
    ReportSettings kept; // as the workbench starts
    // A value the flow must leave alone whenever nothing is saved.
    QString reportPath = QStringLiteral("earlier.txt");
};

TEST(TestReportDlg, ShowsTheKeptSettingsAndTheTestPoint)
{
    // Fields in order: serial, model, english, rated voltage index, rated current index, tester
    // index. Index 0 gives "100V", 1 gives "5A" and 7 gives "检 07". The test point comes through
    // the constructor: 4 picks "120%" and 2 picks "50%".
    ReportSettings s{"778899", "KRV68-X", true, 0, 1, 7};
    CTestReportDlg dlg(s, 4, 2);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("测试报告"));
    EXPECT_EQ(dlg.SerialEdit()->text(), QStringLiteral("778899"));
    EXPECT_EQ(dlg.ModelEdit()->text(), QStringLiteral("KRV68-X"));
    EXPECT_TRUE(dlg.EnglishCheck()->isChecked());
    EXPECT_EQ(dlg.RatedVoltageCombo()->currentText(), QStringLiteral("100V"));
    EXPECT_EQ(dlg.RatedCurrentCombo()->currentText(), QStringLiteral("5A"));
    EXPECT_EQ(dlg.TestVoltageCombo()->currentText(), QStringLiteral("120%"));
    EXPECT_EQ(dlg.TestCurrentCombo()->currentText(), QStringLiteral("50%"));
    EXPECT_EQ(dlg.TesterCombo()->currentText(), QStringLiteral("检 07"));
    // The test point is not part of ReportSettings, so it is read back through TestVoltageIndex
    // and TestCurrentIndex.
    const ReportSettings back = dlg.Settings();
    EXPECT_EQ(back.serial, s.serial);
    EXPECT_EQ(back.model, s.model);
    EXPECT_EQ(back.english, s.english);
    EXPECT_EQ(back.ratedVoltageIndex, 0);
    EXPECT_EQ(back.ratedCurrentIndex, 1);
    EXPECT_EQ(back.testerIndex, 7);
    EXPECT_EQ(dlg.TestVoltageIndex(), 4);
    EXPECT_EQ(dlg.TestCurrentIndex(), 2);
    EXPECT_EQ(dlg.OkButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(dlg.CancelButton()->text(), QStringLiteral("取消"));
}

TEST(TestReportDlg, CombosAcceptOnlyTheirEntries)
{
    CTestReportDlg dlg(ReportSettings{}, 3, 1);
    struct Case
    {
        QComboBox* combo;
        QStringList items;
        QString typed; // not an entry
    } cases[] = {
        {dlg.RatedVoltageCombo(), {"100V", "220V"}, "380V"},
        {dlg.RatedCurrentCombo(), {"1A", "5A"}, "10A"},
        {dlg.TestVoltageCombo(), {"20%", "50%", "80%", "100%", "120%"}, "90%"},
        {dlg.TestCurrentCombo(), {"5%", "20%", "50%", "80%", "100%", "120%"}, "abc"},
        {dlg.TesterCombo(),
         {"检 00", "检 01", "检 02", "检 03", "检 04", "检 05", "检 06", "检 07", "检 08", "检 09"},
         "检 10"},
    };
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    for (const Case& c : cases) {
        EXPECT_EQ(Items(c.combo), c.items);
        EXPECT_FALSE(c.combo->isEditable()) << c.items.join(',').toStdString();
        // A non-editable combo has no line edit, so no free text can be entered.
        EXPECT_EQ(c.combo->lineEdit(), nullptr);
        const int before = c.combo->currentIndex();
        // On a non-editable combo, setCurrentText only selects an entry that matches. "380V"
        // matches none, so the index stays as it was.
        c.combo->setCurrentText(c.typed);
        EXPECT_EQ(c.combo->currentIndex(), before) << c.typed.toStdString();
        // Keys sent to a non-editable combo only search among its entries, so whatever ends up
        // selected is still one of them.
        Type(c.combo, c.typed);
        EXPECT_TRUE(c.items.contains(c.combo->currentText())) << c.typed.toStdString();
    }
}

TEST(TestReportDlg, SerialTakesDigitsOnly)
{
    CTestReportDlg dlg(ReportSettings{}, 3, 1);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Only the digits are kept: 2,0,2,4,0,8,1,5 gives "20240815". Letters, the dash, the space,
    // the dot and '号' are all dropped.
    Type(dlg.SerialEdit(), QStringLiteral("20a24-08 1.5号"));
    EXPECT_EQ(dlg.SerialEdit()->text(), QStringLiteral("20240815"));
    EXPECT_EQ(dlg.Settings().serial, "20240815");
}

TEST_F(ReportFlow, ConfirmedReportIsAppendedAndTheSettingsKept)
{
    // The chosen name has no extension, so the flow adds ".txt", as reportPath shows afterwards.
    SaveAnswer save(Path("bench1")); // typed without extension
    Boxes boxes;
    DialogAnswer answer(
        [](CTestReportDlg& dlg) {
            QTest::keyClicks(dlg.SerialEdit(), QStringLiteral("2024"));
            dlg.ModelEdit()->setText(QStringLiteral("KRV68-B"));
            dlg.RatedVoltageCombo()->setCurrentIndex(0);
            dlg.RatedCurrentCombo()->setCurrentIndex(0);
            // Index 1 ("50%") and index 5 ("120%") replace the test point 3, 1 that the workbench
            // passes in. For that reason the expected report below is built with 1, 5.
            dlg.TestVoltageCombo()->setCurrentIndex(1);
            dlg.TestCurrentCombo()->setCurrentIndex(5);
            dlg.TesterCombo()->setCurrentIndex(3);
        },
        true);
    ASSERT_TRUE(RunTestReport(nullptr, Grid(), kept, 3, 1, reportPath));
    EXPECT_EQ(answer.shown, 1);
    // The save dialog's initial name is the serial typed in the dialog.
    EXPECT_EQ(save.names, QStringList{"2024"}) << "the serial number is the initial name";
    EXPECT_EQ(save.filters, QStringList{"文本文件(*.txt)"});
    EXPECT_EQ(reportPath, Path("bench1.txt"));
    EXPECT_EQ(kept.serial, "2024");
    EXPECT_EQ(kept.model, "KRV68-B");
    EXPECT_EQ(kept.ratedVoltageIndex, 0);
    EXPECT_EQ(kept.ratedCurrentIndex, 0);
    EXPECT_EQ(kept.testerIndex, 3);
    EXPECT_FALSE(kept.english);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("保存成功!"));
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Information);

    // Everything but the date line, which holds the time of writing.
    ReportCells cells;
    const ReportGridTexts grid = Grid();
    for (int r = 0; r < kReportRows; ++r)
        for (int c = 0; c < kReportColumns; ++c)
            cells[r][c] = grid[r][c].toStdString();
    // Built from the same grid, settings and test point, but with a zeroed time. Only the date
    // differs from the file.
    const std::string expected = *BuildTestReport(cells, kept, 1, 5, std::tm{});
    const std::string file = ReadBytes(dir / "bench1.txt");
    // The date is the last line and has no CRLF after it, so every byte up to and including the
    // last CRLF must match.
    const std::size_t dateLine = expected.rfind("\r\n") + 2;
    ASSERT_GT(file.size(), dateLine);
    EXPECT_EQ(file.substr(0, dateLine), expected.substr(0, dateLine));
    EXPECT_EQ(file.find("\r\n", dateLine), std::string::npos) << "no line end after the date";
    // the test point chosen in the dialog, not the one the workbench passed in
    EXPECT_NE(file.find(": 50%    "), std::string::npos);
}

TEST_F(ReportFlow, TwoSavesToOneFileGiveTwoReportsBackToBack)
{
    SaveAnswer save(Path("twice.txt"));
    Boxes boxes;
    std::string after[2];
    // A fresh DialogAnswer each pass, because each one stops after the dialog it answers.
    for (std::string& bytes : after) {
        DialogAnswer answer([](CTestReportDlg&) {}, true);
        ASSERT_TRUE(RunTestReport(nullptr, Grid(), kept, 3, 1, reportPath));
        bytes = ReadBytes(dir / "twice.txt");
    }
    ASSERT_GT(after[0].size(), 1000u);
    // The same inputs give a second report of the same size, appended right after the first. Its
    // leading CRLF is its empty first line.
    EXPECT_EQ(after[1].size(), 2 * after[0].size());
    EXPECT_EQ(after[1].substr(0, after[0].size()), after[0]) << "the first report is kept";
    EXPECT_EQ(after[1].substr(after[0].size(), 2), "\r\n");
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(ReportFlow, CancelledDialogsWriteNothing)
{
    Boxes boxes;
    {
        SaveAnswer save(Path("never.txt"));
        DialogAnswer answer([](CTestReportDlg& dlg) { dlg.EnglishCheck()->setChecked(true); },
                            false);
        // 取消 returns false before any save dialog opens. The English box ticked inside the dialog
        // is discarded.
        EXPECT_FALSE(RunTestReport(nullptr, Grid(), kept, 3, 1, reportPath));
        EXPECT_EQ(answer.shown, 1);
        EXPECT_TRUE(save.names.isEmpty()) << "取消 asks for no file";
        EXPECT_FALSE(kept.english) << "取消 keeps the settings as they were";
    }
    {
        // Here the dialog is confirmed but the save is cancelled. RunTestReport still returns
        // false, yet the confirmed settings are kept.
        SaveAnswer save{QString()}; // the save dialog cancelled
        DialogAnswer answer([](CTestReportDlg& dlg) { dlg.EnglishCheck()->setChecked(true); },
                            true);
        EXPECT_FALSE(RunTestReport(nullptr, Grid(), kept, 3, 1, reportPath));
        EXPECT_EQ(save.names.size(), 1);
        EXPECT_TRUE(kept.english) << "a confirmed dialog keeps its settings";
    }
    // Neither way of cancelling changes the path, writes a file or shows a box.
    EXPECT_EQ(reportPath, QStringLiteral("earlier.txt"));
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReportFlow, UnwritableDirectoryTellsSaveFailedWithTheReason)
{
    // The directory "gone" does not exist, so opening the file fails.
    SaveAnswer save(Path("gone/report.txt"));
    Boxes boxes;
    DialogAnswer answer([](CTestReportDlg&) {}, true);
    EXPECT_FALSE(RunTestReport(nullptr, Grid(), kept, 3, 1, reportPath));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("保存失败!"));
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Stop);
    // The detail is the path followed by the system's error text.
    EXPECT_EQ(boxes.shown[0].detail, Path("gone/report.txt") + ": No such file or directory");
    // reportPath takes the chosen path even though the write failed.
    EXPECT_EQ(reportPath, Path("gone/report.txt"));
}

TEST(TestReportDlg, Picture)
{
    CTestReportDlg dlg(ReportSettings{"20240815", "KRV68", false, 1, 1, 3}, 3, 1);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // every control inside the dialog, none on top of another
    const QList<QWidget*> controls = dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : controls) {
        EXPECT_TRUE(dlg.rect().contains(a->geometry())) << a->metaObject()->className();
        EXPECT_GE(a->width(), a->sizeHint().width()) << a->metaObject()->className();
        for (QWidget* b : controls) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()));
            }
        }
    }
    // Saves a picture of the dialog to the output directory so it can be looked at.
    EXPECT_TRUE(dlg.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/test-report-dlg.png")));
}

} // namespace
