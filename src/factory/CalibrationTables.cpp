/*
 * Holds the workbench's fixed data declared in the header. It lists the 19 quantity rows in grid
 * order, gives the banding rule for row colours, and computes the five power-factor angles once on
 * first use. It also maps each button command to its caption, its wipe question and whether runs
 * disable it. The form builds its grid, radio groups and buttons from these tables.
 */
#include "CalibrationTables.h"

#include <cmath>

namespace Calib {

// Index i is grid row i + 1, and the rows come in threes in the order of the kRow constants. The
// frequency row alone has an empty allowed error.
const std::array<QuantityRow, kQuantities> kQuantityRows = {{
    {"A相电压", "V", "0.2", "Ua"},       {"B相电压", "V", "0.2", "Ub"},
    {"C相电压", "V", "0.2", "Uc"},       {"AB线电压", "V", "0.2", "Uab"},
    {"BC线电压", "V", "0.2", "Ubc"},     {"CA线电压", "V", "0.2", "Uca"},
    {"A相电流", "A", "0.2", "Ia"},       {"B相电流", "A", "0.2", "Ib"},
    {"C相电流", "A", "0.2", "Ic"},       {"A相有功功率", "W", "0.5", "Pa"},
    {"B相有功功率", "W", "0.5", "Pb"},   {"C相有功功率", "W", "0.5", "Pc"},
    {"A相无功功率", "var", "0.5", "Qa"}, {"B相无功功率", "var", "0.5", "Qb"},
    {"C相无功功率", "var", "0.5", "Qc"}, {"A相功率因数", "", "0.5", "PFa"},
    {"B相功率因数", "", "0.5", "PFb"},   {"C相功率因数", "", "0.5", "PFc"},
    {"频率", "Hz", "", "Fre"},
}};

// Row 5 falls in the band and row 7 does not. Row 0, row 19 and any other number outside the three
// ranges get the background colour.
Rgb RowColour(int row)
{
    // The three bands are the line-voltage, active-power and power-factor groups, so every other
    // group of three rows is tinted.
    const bool band =
        (row >= 4 && row <= 6) || (row >= 10 && row <= 12) || (row >= 16 && row <= 18);
    return band ? kBandColour : kGridBackground;
}

// The array is a function-local static, so it is built once, on first call, in a way that is safe
// across threads. The reference stays valid for the whole run. Its order follows AngleIndex. For
// example, index kAngle05L holds acos(0.866) ≈ 0.5237 rad, whose sine is about 0.5, so active
// power is half of U·I.
const std::array<float, 5>& Angles()
{
    // The constant is 0.866, not the exact cosine of 30 degrees.
    static const std::array<float, 5> angles = {std::acos(0.0f), std::acos(0.5f), std::acos(0.866f),
                                                std::acos(-0.5f), std::acos(-0.866f)};
    return angles;
}

// Every enumerator has a case, so the switch returns the caption for any real Command.
const char* CommandCaption(Command command)
{
    switch (command) {
    case Command::StdSource:
        return "标准源设置";
    case Command::MeterTest:
        return "仪表测试";
    case Command::Stop:
        return "停止";
    case Command::GainCalib:
        return "仪表校准";
    case Command::PhaseCalib:
        return "角度校准";
    case Command::RestoreGains:
        return "系数恢复";
    case Command::RestorePhase:
        return "角度恢复";
    case Command::RestoreUser:
        return "恢复用户系数";
    case Command::RestoreFactory:
        return "恢复默认系数";
    case Command::ClearEnergy:
        return "电度与需量清除";
    case Command::Report:
        return "测试报告";
    case Command::DeadZone:
        return "死区设置";
    case Command::Help:
        return "使用说明";
    }
    // Reached only for a value outside the enum, for example an int cast to Command.
    return "";
}

// Only three commands ask first. The null returned for the rest tells OnOneShot to go ahead
// without a question.
const char* WipeQuestion(Command command)
{
    switch (command) {
    case Command::RestoreFactory:
        return "恢复默认系数将清除电度与需量，并把用户参数和校表系数恢复为出厂值。继续吗？";
    case Command::RestoreUser:
        return "将用户参数（CT、通讯地址、波特率等）恢复为默认值。继续吗？";
    case Command::ClearEnergy:
        return "清除仪表的电度与需量？此操作不能撤销。";
    default:
        return nullptr;
    }
}

// Ten of the thirteen commands are disabled during a run.
bool DisabledDuringRuns(Command command)
{
    return command != Command::Stop && command != Command::Help && command != Command::DeadZone;
}

std::string_view HelpText()
{
    // The adjacent literals join into one array with static storage, so the view stays valid after
    // the call returns.
    static constexpr std::string_view text =
        "\r\n"
        "                                使用说明\r\n"
        "\r\n"
        "    请一次性阅读以下各项：\r\n"
        "    1. 对此仪表的校准需仪表校准和角度校准两个步骤；\r\n"
        "    2. 确保通讯正常；\r\n"
        "    3. "
        "确定所校准仪表的额定电流：若为5A，则需要先把仪表配置成220V/"
        "5A；若为1A，则需要先把仪表配置成220V/1A；\r\n"
        "    4  点击“系数恢复”按钮恢复默认比差和角差，点击“角度恢复”按钮恢复默认角差；\r\n"
        "    5. 电压的校准点为220V；\r\n"
        "    6. 无论5A或者1A的仪表，电流的校准点都为1A\r\n"
        "    7. 点击“标准源设置”按钮设置电压校准点、电流校准点，并单击“确定”；\r\n"
        "    8. "
        "选择“电压调节”和“电流调节”，如选择“电压调节”为50%"
        "，则标准源电压实际值为“第2步中设置的电压值*50%”；\r\n"
        "    9. "
        "确认标准源输出功率因数为1.0，确认“功率因数调节”选项选择为“1."
        "0”，点击“仪表校准”开始校准仪表比差；\r\n"
        "    10. "
        "比差校准完成后，确认标准源输出功率因数为0.5L，确认“功率因数调节”选项选择为“0."
        "5L”，点击“角度校准”开始校准仪表角差；\r\n"
        "    11. 如果在校准时出现问题，需重复第4~10步操作；\r\n"
        "    12. "
        "单击“仪表测试”按钮可以查看仪表数据和标准源数据（只查看，不进行校表），并提示误差是否符合要"
        "求；\r\n"
        "    13. 单击“死区设置”按钮设置仪表死区值（电压扩大100倍，电流扩大1000倍）；\r\n"
        "    14. "
        "单击“仪表报告”弹出仪表报告对话框，填写相关设置项，选择是否生成英文报告，单击“OK”按钮，输入"
        "文件名并选择保存路径，单击“打开”保存仪表测试报告。\r\n"
        "    15. 完成校准后，根据仪表实际额定参数设定仪表额定参数配置。\r\n"
        "\r\n"
        "                                相关按钮功能说明\r\n"
        "\r\n"
        "    “电度与需量清除”，对电度与需量进行清除。\r\n"
        "    “恢复用户系数”  ，将用户设置参数恢复为默认系数，如CT 通讯地址，波特率等。\r\n"
        "    “恢复默认系数”  "
        "，对电度与需量进行清除，将用户系数（CT，通讯地址，波特率），系统参数（校表参数，型号配置）"
        "恢复为默认系数。\r\n"
        "\r\n"
        "\r\n";
    return text;
}

} // namespace Calib
