// The workbench's two dialog buttons against the simulated meter: 测试报告 writes the rows of
// the meter test on the screen, 死区设置 opens the dead-zone dialog on the meter's values.
#include "factory/DeadZoneDlg.h"
#include "factory/RMSAdjustForm.h"
#include "factory/TestReportDlg.h"

#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <iconv.h>

#include <functional>
#include <string>

using Calib::Command;

namespace {

// Runs `act` on the next modal dialog of type Dlg once it shows.
template <class Dlg> void OnNextModal(std::function<void(Dlg&)> act)
{
    QTimer::singleShot(0, [act] {
        Dlg* dlg = nullptr;
        if (WaitUntil(
                [&] { return (dlg = qobject_cast<Dlg*>(QApplication::activeModalWidget())); }))
            act(*dlg);
    });
}

// The file's GBK bytes as UTF-8, by the C library's converter.
std::string FromGbk(const QByteArray& gbk)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(gbk.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(gbk.constData());
    size_t inLeft = gbk.size();
    char* o = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

void Open(CRMSAdjustForm& form)
{
    form.resize(760, 680);
    form.OnInitialUpdate();
    form.show();
}

} // namespace

TEST(WorkbenchDialogs, ReportHoldsTheMeterTestOnTheScreen)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    meter.sim.SetSource(220, 1, 0, 50);
    BoxRecorder boxes;
    CRMSAdjustForm form;
    Open(form);
    form.CommandButton(Command::MeterTest)->click();
    const CGridCtrl* grid = form.Grid();
    ASSERT_TRUE(WaitUntil([&] { return !grid->GetCellText(19, 8).isEmpty(); }, 10000));
    form.CommandButton(Command::Stop)->click();
    const QString meterUa = grid->GetCellText(1, 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("68001.txt"));
    QString asked;
    const SaveFileResponder previous =
        SetSaveFileResponder([&](const QString&, const QString& name, const QString&) {
            asked = name;
            return path;
        });
    OnNextModal<CTestReportDlg>([](CTestReportDlg& dlg) {
        dlg.SerialEdit()->setText(QStringLiteral("68001"));
        dlg.OkButton()->click();
    });
    form.CommandButton(Command::Report)->click();
    SetSaveFileResponder(previous);

    EXPECT_EQ(asked, QStringLiteral("68001"));
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("保存成功!")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = FromGbk(file.readAll());
    EXPECT_NE(text.find("仪表校对记录报告"), std::string::npos);
    EXPECT_NE(text.find("S/N:68001"), std::string::npos);
    // The test point of the radio groups: 100 % of the voltage, 20 % of the current.
    EXPECT_NE(text.find("测试电压: 100%    测试电流: 20%"), std::string::npos);
    EXPECT_NE(text.find("    1             A相电压       220.00        " + meterUa.toStdString()),
              std::string::npos);

    // A second report keeps the settings confirmed the first time.
    OnNextModal<CTestReportDlg>([](CTestReportDlg& dlg) {
        EXPECT_EQ(dlg.SerialEdit()->text(), QStringLiteral("68001"));
        dlg.CancelButton()->click();
    });
    form.CommandButton(Command::Report)->click();
}

TEST(WorkbenchDialogs, DeadZoneButtonStopsTheRunAndOpensTheDialogOnTheMetersValues)
{
    SimulatedMeter meter;
    ASSERT_TRUE(meter.ok);
    BoxRecorder boxes;
    CRMSAdjustForm form;
    Open(form);
    form.CommandButton(Command::MeterTest)->click();
    ASSERT_TRUE(form.IsTimer1Active());

    bool shown = false;
    OnNextModal<CDeadZoneDlg>([&](CDeadZoneDlg& dlg) {
        shown = true;
        // The dialog reads the dead-zone block when it opens.
        WaitUntil([&] {
            for (const SimRequest& r : meter.sim.Log())
                if (r.function == 3 && r.start == 1023)
                    return true;
            return false;
        });
        dlg.ExitButton()->click();
    });
    form.CommandButton(Command::DeadZone)->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form.IsTimer1Active());
    bool read = false;
    for (const SimRequest& r : meter.sim.Log())
        read = read || (r.function == 3 && r.start == 1023);
    EXPECT_TRUE(read);
    EXPECT_TRUE(boxes.boxes.empty());
}
