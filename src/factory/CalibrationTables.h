#pragma once

// The calibration workbench's fixed tables: test-point steps and angles, the texts of its
// grid, radio groups and buttons, the band colours, and the instructions text. The texts are
// the workbench's own (Chinese, UTF-8).

#include "views/ViewBlock.h"

#include <array>
#include <string_view>

namespace Calib {

// The grid: a header row and 19 quantity rows; 9 columns.
inline constexpr int kRows = 20;
inline constexpr int kCols = 9;
inline constexpr int kQuantities = 19;

enum Column
{
    kColNumber,
    kColItem,
    kColExpected, // 标准源: what the meter ought to read at the test point
    kColMeter,    // 仪表: what it reads
    kColUnit,
    kColAllowed,
    kColRelative,
    kColReference,
    kColVerdict,
};

inline constexpr std::array<const char*, kCols> kColumnHeaders = {
    "编号", "项目", "标准源", "仪表", "单位", "允许误差(%)", "相对误差(%)", "引用误差(%)", "结果"};

// Widths given before the grid is stretched over its control (columns 0-3).
inline constexpr std::array<ColumnWidth, 4> kColumnWidths = {{{0, 50}, {1, 90}, {2, 75}, {3, 75}}};

// One quantity row (1-19): its item, unit and allowed error as the grid shows them.
struct QuantityRow
{
    const char* item;
    const char* unit;
    const char* allowed; // per cent; empty for the frequency row, judged by its own rule
    const char* label;   // the English name: the English report's item, krv68ctl's row name
};

// Index 0 is grid row 1.
extern const std::array<QuantityRow, kQuantities> kQuantityRows;

// Rows of the quantities, 1-based as in the grid.
inline constexpr int kRowPhaseVoltage = 1; // 1-3
inline constexpr int kRowLineVoltage = 4;  // 4-6
inline constexpr int kRowCurrent = 7;      // 7-9
inline constexpr int kRowActive = 10;      // 10-12
inline constexpr int kRowReactive = 13;    // 13-15
inline constexpr int kRowPowerFactor = 16; // 16-18
inline constexpr int kRowFrequency = 19;

inline constexpr Rgb kBandColour{190, 210, 130};
inline constexpr Rgb kNgColour{255, 0, 0};

// The colour of a row's cells in columns 1-8: the band (rows 4-6, 10-12, 16-18) or the
// grid's pale yellow.
Rgb RowColour(int row);

// Test-point tables: the position of the chosen radio button in its group is the index.
inline constexpr std::array<float, 5> kVoltageSteps = {0.2f, 0.5f, 0.8f, 1.0f, 1.2f};
inline constexpr std::array<float, 6> kCurrentSteps = {0.05f, 0.2f, 0.5f, 0.8f, 1.0f, 1.2f};

// Angles θ in radians (single precision, from the library's arc cosine of 0.0, 0.5, 0.866,
// -0.5 and -0.866): active power is U·I·sin θ, reactive power U·I·cos θ, so "1.0" is θ = π/2.
const std::array<float, 5>& Angles();

enum AngleIndex
{
    kAngleUnity, // "1.0"
    kAngle0866L, // "0.866L"
    kAngle05L,   // "0.5L"
    kAngle0866C, // "0.866C"
    kAngle05C,   // "0.5C"
};

// The three radio groups: frame caption, button captions, initial choice.
struct RadioGroup
{
    const char* caption;
    std::array<const char*, 6> buttons; // null past the last one
    int count;
    int initial;
};

inline constexpr RadioGroup kVoltageGroup{
    "电压调节", {"20%", "50%", "80%", "100%", "120%", nullptr}, 5, 3};
inline constexpr RadioGroup kCurrentGroup{
    "电流调节", {"5%", "20%", "50%", "80%", "100%", "120%"}, 6, 1};
inline constexpr RadioGroup kAngleGroup{
    "功率因数调节", {"1.0", "0.866L", "0.5L", "0.866C", "0.5C", nullptr}, 5, kAngleUnity};

// The workbench's buttons.
enum class Command
{
    StdSource,      // 标准源设置
    MeterTest,      // 仪表测试
    Stop,           // 停止
    GainCalib,      // 仪表校准
    PhaseCalib,     // 角度校准
    RestoreGains,   // 系数恢复
    RestorePhase,   // 角度恢复
    RestoreUser,    // 恢复用户系数
    RestoreFactory, // 恢复默认系数
    ClearEnergy,    // 电度与需量清除
    Report,         // 测试报告
    DeadZone,       // 死区设置
    Help,           // 使用说明
};
inline constexpr int kCommandCount = 13;

const char* CommandCaption(Command command);

// Whether a running test or calibration disables the button (all but 停止, 使用说明 and
// 死区设置).
bool DisabledDuringRuns(Command command);

// The question asked before a command that wipes what the meter holds (恢复默认系数,
// 恢复用户系数, 电度与需量清除; caption "KRV68", 是/否 with 否 the default); null for the others.
const char* WipeQuestion(Command command);
inline constexpr const char* kWipeCaption = "KRV68";

// Texts of the standard-source and instructions dialogs.
inline constexpr const char* kStdSourceCaption = "标准源设置";
inline constexpr const char* kHelpCaption = "校表说明";

// The instructions text shown by 使用说明, lines ending in CR LF.
std::string_view HelpText();

} // namespace Calib
