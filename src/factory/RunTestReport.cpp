/*
 * Runs the workbench's test-report command from start to end. CTestReportDlg collects the report
 * settings, the save dialog picks the file, BuildTestReport turns the grid texts into GBK bytes,
 * and AppendReportFile adds them to the file. Every exit after the settings dialog reports the
 * outcome to the operator except a cancelled save dialog, which returns false silently.
 */
#include "RunTestReport.h"

#include "TestReportDlg.h"
#include "shell/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

namespace {

// Shown as 文本文件(*.txt), matching *.txt.
QString ReportFilter()
{
    return QCoreApplication::translate("RunTestReport", "文本文件(*.txt)");
}

// Converts each QString to UTF-8, which is the encoding BuildTestReport expects. Both arrays are
// kReportRows by kReportColumns, so every cell is copied.
ReportCells ToCells(const ReportGridTexts& grid)
{
    ReportCells cells;
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            cells[r][c] = grid[r][c].toStdString();
    return cells;
}

// Always returns false, so the caller can return its result directly as the failure value.
bool SaveFailed(QWidget* owner, const QString& reason)
{
    ShowMessageBox(owner, MessageRecord{QCoreApplication::translate("RunTestReport", "保存失败!"),
                                        QCoreApplication::translate("RunTestReport", "警告"),
                                        reason, MsgIcon::Stop, MsgButtons::Ok, std::nullopt});
    return false;
}

} // namespace

bool RunTestReport(QWidget* owner, const ReportGridTexts& cells, ReportSettings& kept,
                   int testVoltageIndex, int testCurrentIndex, QString& reportPath)
{
    CTestReportDlg dlg(kept, testVoltageIndex, testCurrentIndex, owner);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The settings are stored back as soon as the settings dialog is accepted, so they are kept
    // even if the operator then cancels the save dialog or the save fails.
    kept = dlg.Settings();

    // The report is appended, so choosing an existing file is no overwrite: no prompt.
    QWidget* mainWindow = owner ? owner->window() : nullptr;
    const QString chosen = AskSaveFileName(
        mainWindow, QString(), QString::fromStdString(kept.serial), ReportFilter(), false);
    if (chosen.isEmpty())
        return false;
    // The name goes through the file-system encoding before the extension is added. "/tmp/2024001"
    // becomes "/tmp/2024001.txt", and reportPath is set to that name before the report is built or
    // written.
    const std::string path = WithDefaultExtension(QFile::encodeName(chosen).toStdString(), "txt");
    reportPath = QFile::decodeName(QByteArray::fromStdString(path));

    // The test point comes from the dialog rather than from the arguments, because the operator
    // may have changed it there.
    const std::optional<std::string> report = BuildTestReport(
        ToCells(cells), kept, dlg.TestVoltageIndex(), dlg.TestCurrentIndex(), LocalTimeNow());
    if (!report)
        return SaveFailed(owner, QCoreApplication::translate(
                                     "RunTestReport", "The system has no GBK text converter."));
    std::string reason;
    if (!AppendReportFile(path, *report, reason))
        return SaveFailed(owner, QFile::decodeName(QByteArray::fromStdString(reason)));
    ShowMessageBox(owner, QCoreApplication::translate("RunTestReport", "保存成功!"),
                   QCoreApplication::translate("RunTestReport", "提示"), MsgIcon::Information);
    return true;
}
