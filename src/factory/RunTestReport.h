#pragma once

#include "TestReport.h"

#include <QString>

#include <array>

class QWidget;

// The workbench grid's texts, rows 0 to 19 and columns 0 to 8, as the grid shows them.
using ReportGridTexts = std::array<std::array<QString, kReportColumns>, kReportRows>;

// The workbench's 测试报告: the settings dialog on the kept settings and the test point, the
// kept settings stored back on 确定, the save-file dialog (initial name the serial number), the
// report appended to the chosen file, and "保存成功!" or "保存失败!" with the system's reason.
// `reportPath` becomes the chosen file. True when a report was written; false when the
// operator cancelled either dialog or the save failed.
bool RunTestReport(QWidget* owner, const ReportGridTexts& cells, ReportSettings& kept,
                   int testVoltageIndex, int testCurrentIndex, QString& reportPath);
