// The standard-source and instructions dialogs, alone and from the workbench.
#include "factory/CalibHelpDlg.h"
#include "factory/RMSAdjustForm.h"
#include "factory/StdSourceDlg.h"

#include "tests/support/FormTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Saves a snapshot of the widget as a PNG in the test output directory, so every run leaves images
// of the dialogs that can be inspected; the name is appended after a slash.
void SaveGrab(QWidget& w, const char* name)
{
    w.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/") + name);
}

// Answers the next modal dialog once it is up.
void OnNextModal(std::function<void(CStdSourceDlg&)> act)
{
    // The zero-delay timer fires only once the event loop runs again, which happens inside the
    // dialog's own modal loop started by the click that follows, so the answer must be queued
    // before that click.
    QTimer::singleShot(0, [act] {
        QWidget* modal = nullptr;
        // If no modal widget turns up before qWaitFor gives up, nothing is done and the test's
        // later expectations report the failure.
        if (!QTest::qWaitFor(
                [&] { return (modal = QApplication::activeModalWidget()) != nullptr; }))
            return;
        // A modal widget of any other type is left alone, so act runs only on a standard-source
        // dialog.
        if (auto* dlg = qobject_cast<CStdSourceDlg*>(modal))
            act(*dlg);
    });
}

} // namespace

TEST(StdSourceDlg, RefusesTextThatIsNotANumberAndStaysOpen)
{
    BoxRecorder boxes;
    CStdSourceDlg dlg;
    // Fields 0 to 2 hold the phase voltages and 3 to 5 the currents; whole values are shown
    // without decimals, so 220.0f reads "220".
    dlg.SetValues({220.0f, 220.0f, 220.0f}, {5.0f, 5.0f, 5.0f});
    EXPECT_EQ(dlg.Field(0)->text(), "220");
    EXPECT_EQ(dlg.Field(3)->text(), "5");
    EXPECT_EQ(dlg.windowTitle(), "标准源设置");
    dlg.show();
    dlg.Field(1)->setText(" 230.5 V "); // its own unit and blanks may surround the number
    // Each field refused: the text, and no setting taken.
    const struct
    {
        int field;
        const char* text;
        const char* message;
    } refusals[] = {
        {4, "abc", "“abc”不是数字!"},
        {4, "", "请输入数值!"},
        {0, "nan", "“nan”不是数字!"},
        {3, "inf", "“inf”不是数字!"},
        {5, "-1", "“-1”不是数字!"},
        {2, "220,5", "“220,5”不是数字!"},
        {0, "0", "“0”不是数字!"},
        {4, "12abc", "“12abc”不是数字!"},
        {1, "230.5 A", "“230.5 A”不是数字!"},
    };
    // Each case puts one bad text into one field, tries to accept, then puts the previous text
    // back, so exactly one field is wrong at a time and the final accept sees only valid input.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.text);
        boxes.boxes.clear();
        const QString kept = dlg.Field(r.field)->text();
        dlg.Field(r.field)->setText(QString::fromUtf8(r.text));
        // The dialog must refuse accept() with exactly one warning box, stay visible, and leave
        // its result Rejected.
        dlg.accept();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(r.message));
        EXPECT_EQ(boxes.boxes[0].caption, "警告");
        EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        dlg.Field(r.field)->setText(kept);
    }
    SaveGrab(dlg, "std_source_dialog.png");

    dlg.Field(4)->setText("1");
    dlg.Field(5)->setText("0"); // no current on a phase is a setting
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Phase B's 230.5 comes from " 230.5 V " typed before the loop, so the volt unit and blanks
    // are stripped while an amp unit on a voltage is refused; the other values come from
    // SetValues.
    EXPECT_EQ(dlg.Volts(), (std::array<float, 3>{220.0f, 230.5f, 220.0f}));
    EXPECT_EQ(dlg.Amps(), (std::array<float, 3>{5.0f, 1.0f, 0.0f}));
}

TEST(StdSourceDlg, ConfirmedValuesSetTheLineVoltages)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    BoxRecorder boxes;
    CRMSAdjustForm form;
    form.OnInitialUpdate();
    form.show();
    // Before any confirmation the line voltage is the default 381.05, not 220 × 1.732 = 381.04.
    EXPECT_EQ(form.Source().lineVolts[0], 381.05f);

    // click() blocks in the dialog's modal loop until the dialog closes, so this queued answer is
    // what ends it.
    OnNextModal([](CStdSourceDlg& dlg) {
        dlg.Field(0)->setText("100");
        dlg.reject();
    });
    form.CommandButton(Calib::Command::StdSource)->click();
    // A rejected dialog changes nothing, not even the field edited before closing.
    EXPECT_EQ(form.Source().phaseVolts[0], 220.0f);
    EXPECT_EQ(form.Source().lineVolts[0], 381.05f);

    OnNextModal([](CStdSourceDlg& dlg) {
        dlg.Field(0)->setText("100");
        dlg.Field(3)->setText("1");
        dlg.accept();
    });
    form.CommandButton(Calib::Command::StdSource)->click();
    EXPECT_EQ(form.Source().phaseVolts[0], 100.0f);
    // Confirming recomputes every line voltage as phase voltage × 1.732, so phase B, left at 220,
    // also moves from 381.05 to 220 × 1.732.
    EXPECT_EQ(form.Source().lineVolts[0], 100.0f * 1.732f);
    EXPECT_EQ(form.Source().lineVolts[1], 220.0f * 1.732f);
    EXPECT_EQ(form.Source().amps[0], 1.0f);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(CalibHelpDlg, OneInstanceRaisedAgain)
{
    CRMSAdjustForm form;
    form.resize(760, 680);
    form.OnInitialUpdate();
    form.show();
    QPushButton* help = form.CommandButton(Calib::Command::Help);
    help->click();
    const QList<CCalibHelpDlg*> open = form.findChildren<CCalibHelpDlg*>();
    ASSERT_EQ(open.size(), 1);
    CCalibHelpDlg* dlg = open.front();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->windowTitle(), "校表说明");
    EXPECT_TRUE(dlg->TextField()->isReadOnly());
    const std::string_view text = Calib::HelpText();
    EXPECT_EQ(
        dlg->TextField()->toPlainText(),
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).replace("\r\n", "\n"));
    SaveGrab(*dlg, "calib_help_dialog.png");

    const QList<QPushButton*> buttons = dlg->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), "关闭");
    buttons.front()->click();
    EXPECT_FALSE(dlg->isVisible());
    // The second click finds the existing, closed dialog and shows it again rather than adding
    // another child to the form.
    help->click();
    EXPECT_EQ(form.findChildren<CCalibHelpDlg*>().size(), 1);
    EXPECT_TRUE(dlg->isVisible());
}
