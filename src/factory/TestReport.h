#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The test report of the calibration workbench: the workbench grid with the meter's
// identification and the test point, as GBK text with CR LF line ends, in a Chinese or an
// English layout. It computes nothing: every cell is written as the grid shows it.

inline constexpr int kReportRows = 20;   // the grid's header row and the 19 quantities
inline constexpr int kReportColumns = 9; // 编号 … 结果
using ReportCells = std::array<std::array<std::string, kReportColumns>, kReportRows>;

// The lists of the report dialog's combos, in their order; an index points into one of them.
inline constexpr std::array<std::string_view, 2> kRatedVoltageTexts = {"100V", "220V"};
inline constexpr std::array<std::string_view, 2> kRatedCurrentTexts = {"1A", "5A"};
inline constexpr std::array<std::string_view, 5> kTestVoltageTexts = {"20%", "50%", "80%", "100%",
                                                                      "120%"};
inline constexpr std::array<std::string_view, 6> kTestCurrentTexts = {"5%",  "20%",  "50%",
                                                                      "80%", "100%", "120%"};
inline constexpr std::array<std::string_view, 10> kTesterTexts = {
    "检 00", "检 01", "检 02", "检 03", "检 04", "检 05", "检 06", "检 07", "检 08", "检 09"};

// The text of entry `index` of a list; empty for an index outside it.
std::string_view ReportListText(std::span<const std::string_view> list, int index);

// What the workbench keeps between reports; the test point is not kept (it comes from the
// workbench's voltage and current radio groups each time).
struct ReportSettings
{
    std::string serial; // digits only, as the dialog accepts them
    std::string model = "KRV68";
    bool english = false;
    int ratedVoltageIndex = 1; // "220V"
    int ratedCurrentIndex = 1; // "5A"
    int testerIndex = 0;       // "检 00"
};

// The report bytes (GBK, CR LF) for the grid's cell texts (UTF-8), the settings, the test
// point and the local time `when`. The last line, the date, has no line end, so a second
// report appended to the same file starts right after it. Nothing when the C library cannot
// encode GBK.
std::optional<std::string> BuildTestReport(const ReportCells& cells, const ReportSettings& settings,
                                           int testVoltageIndex, int testCurrentIndex,
                                           const std::tm& when);

// The local time now, broken down.
std::tm LocalTimeNow();

// The chosen file name with the default extension added when its last component has none,
// as the save dialog does: "/tmp/2024001" → "/tmp/2024001.txt", "a.log" stays.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);

// Appends `bytes` at the end of the file at `path`, creating it when missing; never truncates
// what is there. False when the file could not be opened, written or closed, with `reason`
// set to the file name and the system's reason. A write that fails part-way takes back what
// it added, so the file keeps its earlier reports intact.
bool AppendReportFile(const std::string& path, std::string_view bytes, std::string& reason);
