/*
 * Gathers every text the core passes to the windows so that Qt's lupdate can extract it under the
 * context "Core". QT_TRANSLATE_NOOP leaves each string as it is and only marks it for the tool, so
 * both arrays hold the plain source texts. Texts used whole sit in one array that nothing reads at
 * run time. Texts with %1-style markers sit in a second array, which CoreTextPatterns hands out
 * with its length. Both arrays have internal linkage, so that function is the only way code
 * outside this file reaches any of them.
 */
#include "UiText.h"

#include <QtGlobal>

#include <iterator>

// Every text the core hands to the windows, for lupdate (context "Core"). UiText looks plain
// texts up whole and matches the patterns below; add a new core text here when a window starts
// showing it (the window scan in the tests names any that is missing).

namespace {

// Marked [[maybe_unused]] because no code refers to it; only its initializers matter, as
// extraction input. An entry is the key its translation is stored under, so it must match the text
// the core produces character for character. The tab in "\tNo Connection", the trailing space in
// "Return time Relay-1 ", the doubled spaces in the alarm-type line, and the separate "120S!" and
// "120s!" entries all count. The long help is a single entry: its adjacent literals join into one
// string, and its leading spaces and line breaks are part of the key.
[[maybe_unused]] const char* const kPlainTexts[] = {
    QT_TRANSLATE_NOOP("Core", "Voltage Upper limit"),
    QT_TRANSLATE_NOOP("Core", "Voltage Lower limit"),
    QT_TRANSLATE_NOOP("Core", "Current Upper limit"),
    QT_TRANSLATE_NOOP("Core", "Current Lower limit"),
    QT_TRANSLATE_NOOP("Core", "Frequency Upper limit"),
    QT_TRANSLATE_NOOP("Core", "Frequency Lower limit"),
    QT_TRANSLATE_NOOP("Core", "Power Upper limit"),
    QT_TRANSLATE_NOOP("Core", "Voltage Phase lose"),
    QT_TRANSLATE_NOOP("Core", "DI1 OFF"),
    QT_TRANSLATE_NOOP("Core", "Alarm Type"),
    QT_TRANSLATE_NOOP("Core", "This type alarm  occur with  red background"),
    QT_TRANSLATE_NOOP("Core", "Real-time demand"),
    QT_TRANSLATE_NOOP("Core", "Max. demand"),
    QT_TRANSLATE_NOOP("Core", "Current"),
    QT_TRANSLATE_NOOP("Core", "Power"),
    QT_TRANSLATE_NOOP("Core", "Voltage"),
    QT_TRANSLATE_NOOP("Core", "Phase A"),
    QT_TRANSLATE_NOOP("Core", "Phase B"),
    QT_TRANSLATE_NOOP("Core", "Phase C"),
    QT_TRANSLATE_NOOP("Core", "Harmonic for Va(%)"),
    QT_TRANSLATE_NOOP("Core", "Harmonic for Vb(%)"),
    QT_TRANSLATE_NOOP("Core", "Harmonic for Vc(%)"),
    QT_TRANSLATE_NOOP("Core", "Harmonic for Ia(%)"),
    QT_TRANSLATE_NOOP("Core", "Harmonic for Ib(%)"),
    QT_TRANSLATE_NOOP("Core", "Harmonic for Ic(%)"),
    QT_TRANSLATE_NOOP("Core", "Harmonic ratio for I (HRi)"),
    QT_TRANSLATE_NOOP("Core", "Harmonic ratio for V (HRu)"),
    QT_TRANSLATE_NOOP("Core", "Digital input"),
    QT_TRANSLATE_NOOP("Core", "Relay output"),
    QT_TRANSLATE_NOOP("Core", "Remark"),
    QT_TRANSLATE_NOOP("Core", "Testing"),
    QT_TRANSLATE_NOOP("Core", "Clear the energy counters of the meter? This cannot be undone."),
    QT_TRANSLATE_NOOP("Core", "Clear the demand records of the meter? This cannot be undone."),
    QT_TRANSLATE_NOOP("Core", "Active power"),
    QT_TRANSLATE_NOOP("Core", "Apparent power"),
    QT_TRANSLATE_NOOP("Core", "Frequency"),
    QT_TRANSLATE_NOOP("Core", "Power factor"),
    QT_TRANSLATE_NOOP("Core", "Reactive power"),
    QT_TRANSLATE_NOOP("Core", "Vph-N"),
    QT_TRANSLATE_NOOP("Core", "Vph-ph"),
    QT_TRANSLATE_NOOP("Core", "Currents"),
    QT_TRANSLATE_NOOP("Core", "Power factors"),
    QT_TRANSLATE_NOOP("Core", "Powers"),
    QT_TRANSLATE_NOOP("Core", "Voltages"),
    QT_TRANSLATE_NOOP("Core", "3P3W line voltages as the meter measures them"),
    QT_TRANSLATE_NOOP("Core", "Delay time"),
    QT_TRANSLATE_NOOP("Core", "Initial value"),
    QT_TRANSLATE_NOOP("Core", "Item"),
    QT_TRANSLATE_NOOP("Core", "Setting value"),
    QT_TRANSLATE_NOOP("Core", "Value"),
    QT_TRANSLATE_NOOP("Core", "Delay time of Current Lower limit setting range 0s ~ 120s!"),
    QT_TRANSLATE_NOOP("Core", "Delay time of Current Upper limit setting range 0s ~ 120s!"),
    QT_TRANSLATE_NOOP("Core", "Delay time of Frequency Lower limit setting range 0s ~ 120s!"),
    QT_TRANSLATE_NOOP("Core", "Delay time of Frequency Upper limit setting range 0s ~ 120s!"),
    QT_TRANSLATE_NOOP("Core", "Delay time of Power Upper limit setting range 0s ~ 120s!"),
    QT_TRANSLATE_NOOP("Core", "Delay time of Voltage Lower limit setting range 0s ~ 120s!"),
    QT_TRANSLATE_NOOP("Core", "Delay time of Voltage Upper limit setting range 0s ~ 120s!"),
    QT_TRANSLATE_NOOP("Core", "Value of Current Lower limit setting range 1.0A ~ 60000.0A!"),
    QT_TRANSLATE_NOOP("Core", "Value of Current Upper limit setting range 1.0A ~ 60000.0A!"),
    QT_TRANSLATE_NOOP("Core",
                      "Value of Current Upper limit should > Value of Current Lower limit!"),
    QT_TRANSLATE_NOOP("Core", "Value of Frequency Lower limit setting range 45.00Hz ~ 65.00Hz!"),
    QT_TRANSLATE_NOOP("Core", "Value of Frequency Upper limit setting range 45.00Hz ~ 65.00Hz!"),
    QT_TRANSLATE_NOOP("Core",
                      "Value of Frequency Upper limit should > Value of Frequency Lower limit!"),
    QT_TRANSLATE_NOOP("Core", "Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!"),
    QT_TRANSLATE_NOOP("Core", "Value of Voltage Lower limit setting range 110.00V ~ 400.00V!"),
    QT_TRANSLATE_NOOP("Core", "Value of Voltage Upper limit setting range 110.00V ~ 400.00V!"),
    QT_TRANSLATE_NOOP("Core",
                      "Value of Voltage Upper limit should > Value of Voltage Lower limit!"),
    QT_TRANSLATE_NOOP("Core", "1st Voltage"),
    QT_TRANSLATE_NOOP("Core", "1st forward current"),
    QT_TRANSLATE_NOOP("Core", "1st reverse current"),
    QT_TRANSLATE_NOOP("Core", "2ed Voltage"),
    QT_TRANSLATE_NOOP("Core", "2ed forward current"),
    QT_TRANSLATE_NOOP("Core", "2ed reverse current"),
    QT_TRANSLATE_NOOP("Core", "3rd Voltage"),
    QT_TRANSLATE_NOOP("Core", "3rd forward current"),
    QT_TRANSLATE_NOOP("Core", "3rd reverse current"),
    QT_TRANSLATE_NOOP("Core", "Phase Adjust"),
    QT_TRANSLATE_NOOP("Core", "Should not Set Two way Current for one way Voltage!"),
    QT_TRANSLATE_NOOP("Core", "Alarm"),
    QT_TRANSLATE_NOOP("Core", "Mode Relay-1"),
    QT_TRANSLATE_NOOP("Core", "Mode Relay-2"),
    QT_TRANSLATE_NOOP("Core", "Relay"),
    QT_TRANSLATE_NOOP("Core", "Release time of Relay setting range 0~120S!"),
    QT_TRANSLATE_NOOP("Core", "Release time of Relay setting range 0~120s!"),
    QT_TRANSLATE_NOOP("Core", "Remote"),
    QT_TRANSLATE_NOOP("Core", "Return time Relay-1 "),
    QT_TRANSLATE_NOOP("Core", "Return time Relay-2"),
    QT_TRANSLATE_NOOP("Core", "Communication failed!"),
    QT_TRANSLATE_NOOP("Core", "Warning"),
    QT_TRANSLATE_NOOP("Core", "Read"),
    QT_TRANSLATE_NOOP("Core", "Set"),
    QT_TRANSLATE_NOOP("Core", "Please read the parameters from the meter first!"),
    QT_TRANSLATE_NOOP("Core", "Baudrate"),
    QT_TRANSLATE_NOOP("Core", "CT setting range 1 ~ 10000!"),
    QT_TRANSLATE_NOOP("Core", "Device address"),
    QT_TRANSLATE_NOOP("Core", "System info"),
    QT_TRANSLATE_NOOP("Core", "Wiring mode"),
    QT_TRANSLATE_NOOP("Core", "Please enter a number!"),
    QT_TRANSLATE_NOOP("Core", "Device address setting range: 1~247!"),
    QT_TRANSLATE_NOOP("Core", "Enter the host name or IP address of the gateway!"),
    QT_TRANSLATE_NOOP("Core", "Permission denied. Add your user to the dialout group (sudo usermod "
                              "-aG dialout $USER) and log in again."),
    QT_TRANSLATE_NOOP("Core", "TCP port setting range: 1~65535!"),
    QT_TRANSLATE_NOOP("Core", "The port does not exist. Check that the adapter is plugged in."),
    QT_TRANSLATE_NOOP("Core", "The port is in use by another program."),
    QT_TRANSLATE_NOOP("Core", "\tNo Connection"),
    QT_TRANSLATE_NOOP("Core", "Serial port"),
    QT_TRANSLATE_NOOP("Core", "no host given"),
    QT_TRANSLATE_NOOP("Core", "TCP port must be 1-65535"),
    QT_TRANSLATE_NOOP("Core", "the gateway closed the connection"),
    QT_TRANSLATE_NOOP("Core", "功率因数不为0.5L！"),
    QT_TRANSLATE_NOOP("Core", "功率因数不为1.0！"),
    QT_TRANSLATE_NOOP("Core", "提示"),
    QT_TRANSLATE_NOOP("Core", "警告"),
    QT_TRANSLATE_NOOP("Core", "无法读取仪表数据!"),
    QT_TRANSLATE_NOOP("Core", "无法读取仪表数据！"),
    QT_TRANSLATE_NOOP("Core", "未加载信号！"),
    QT_TRANSLATE_NOOP("Core", "校准偏差过大，请检查标准源与接线!"),
    QT_TRANSLATE_NOOP("Core", "校准完成!"),
    QT_TRANSLATE_NOOP("Core", "校准数据无效!"),
    QT_TRANSLATE_NOOP("Core", "清除成功！"),
    QT_TRANSLATE_NOOP("Core", "AB线电压"),
    QT_TRANSLATE_NOOP("Core", "A相功率因数"),
    QT_TRANSLATE_NOOP("Core", "A相无功功率"),
    QT_TRANSLATE_NOOP("Core", "A相有功功率"),
    QT_TRANSLATE_NOOP("Core", "A相电压"),
    QT_TRANSLATE_NOOP("Core", "A相电流"),
    QT_TRANSLATE_NOOP("Core", "BC线电压"),
    QT_TRANSLATE_NOOP("Core", "B相功率因数"),
    QT_TRANSLATE_NOOP("Core", "B相无功功率"),
    QT_TRANSLATE_NOOP("Core", "B相有功功率"),
    QT_TRANSLATE_NOOP("Core", "B相电压"),
    QT_TRANSLATE_NOOP("Core", "B相电流"),
    QT_TRANSLATE_NOOP("Core", "CA线电压"),
    QT_TRANSLATE_NOOP("Core", "C相功率因数"),
    QT_TRANSLATE_NOOP("Core", "C相无功功率"),
    QT_TRANSLATE_NOOP("Core", "C相有功功率"),
    QT_TRANSLATE_NOOP("Core", "C相电压"),
    QT_TRANSLATE_NOOP("Core", "C相电流"),
    QT_TRANSLATE_NOOP("Core", "频率"),
    QT_TRANSLATE_NOOP("Core", "仪表校准"),
    QT_TRANSLATE_NOOP("Core", "仪表测试"),
    QT_TRANSLATE_NOOP("Core", "使用说明"),
    QT_TRANSLATE_NOOP("Core", "停止"),
    QT_TRANSLATE_NOOP("Core", "恢复用户系数"),
    QT_TRANSLATE_NOOP("Core", "恢复默认系数"),
    QT_TRANSLATE_NOOP("Core", "标准源设置"),
    QT_TRANSLATE_NOOP("Core", "死区设置"),
    QT_TRANSLATE_NOOP("Core", "测试报告"),
    QT_TRANSLATE_NOOP("Core", "电度与需量清除"),
    QT_TRANSLATE_NOOP("Core", "系数恢复"),
    QT_TRANSLATE_NOOP("Core", "角度恢复"),
    QT_TRANSLATE_NOOP("Core", "角度校准"),
    QT_TRANSLATE_NOOP("Core", "仪表"),
    QT_TRANSLATE_NOOP("Core", "允许误差(%)"),
    QT_TRANSLATE_NOOP("Core", "功率因数调节"),
    QT_TRANSLATE_NOOP("Core", "单位"),
    QT_TRANSLATE_NOOP("Core", "引用误差(%)"),
    QT_TRANSLATE_NOOP("Core", "标准源"),
    QT_TRANSLATE_NOOP("Core", "校表说明"),
    QT_TRANSLATE_NOOP("Core", "电压调节"),
    QT_TRANSLATE_NOOP("Core", "电流调节"),
    QT_TRANSLATE_NOOP("Core", "相对误差(%)"),
    QT_TRANSLATE_NOOP("Core", "结果"),
    QT_TRANSLATE_NOOP("Core", "编号"),
    QT_TRANSLATE_NOOP("Core", "A相电压(0.01V)"),
    QT_TRANSLATE_NOOP("Core", "A相电流(mA)"),
    QT_TRANSLATE_NOOP("Core", "A相电流电能死区(mA)"),
    QT_TRANSLATE_NOOP("Core", "B相电压(0.01V)"),
    QT_TRANSLATE_NOOP("Core", "B相电流(mA)"),
    QT_TRANSLATE_NOOP("Core", "B相电流电能死区(mA)"),
    QT_TRANSLATE_NOOP("Core", "C相电压(0.01V)"),
    QT_TRANSLATE_NOOP("Core", "C相电流(mA)"),
    QT_TRANSLATE_NOOP("Core", "C相电流电能死区(mA)"),
    QT_TRANSLATE_NOOP("Core", "当前值"),
    QT_TRANSLATE_NOOP("Core", "死区值必须在0~65535之间!"),
    QT_TRANSLATE_NOOP("Core", "设定值"),
    QT_TRANSLATE_NOOP("Core", "零序电流(mA)"),
    QT_TRANSLATE_NOOP("Core", "项目"),
    QT_TRANSLATE_NOOP("Core", "写入失败!"),
    QT_TRANSLATE_NOOP("Core", "写电度"),
    QT_TRANSLATE_NOOP("Core", "输入无功电度(kVarh)"),
    QT_TRANSLATE_NOOP("Core", "输入无功电度必须小于9999999.9"),
    QT_TRANSLATE_NOOP("Core", "输入有功电度(kWh)"),
    QT_TRANSLATE_NOOP("Core", "输入有功电度必须小于9999999.9"),
    QT_TRANSLATE_NOOP("Core", "输出无功电度(kVarh)"),
    QT_TRANSLATE_NOOP("Core", "输出无功电度必须小于9999999.9"),
    QT_TRANSLATE_NOOP("Core", "输出有功电度(kWh)"),
    QT_TRANSLATE_NOOP("Core", "输出有功电度必须小于9999999.9"),
    QT_TRANSLATE_NOOP("Core", "仪表信息"),
    QT_TRANSLATE_NOOP("Core", "序列号SN"),
    QT_TRANSLATE_NOOP("Core", "序列号必须在0~4294967295之间!"),
    QT_TRANSLATE_NOOP("Core", "序列号必须在0~2147483647之间!"),
    QT_TRANSLATE_NOOP("Core", "硬件版本"),
    QT_TRANSLATE_NOOP("Core", "软件版本"),
    QT_TRANSLATE_NOOP("Core", "数据有误"),
    QT_TRANSLATE_NOOP("Core", "请选择电流等级!"),
    QT_TRANSLATE_NOOP("Core", "请输入数值!"),
    // the workbench's help, shown whole (its line ends as the dialog shows them)
    QT_TRANSLATE_NOOP(
        "Core", "\n"
                "                                使用说明\n"
                "\n"
                "    请一次性阅读以下各项：\n"
                "    1. 对此仪表的校准需仪表校准和角度校准两个步骤；\n"
                "    2. 确保通讯正常；\n"
                "    3. "
                "确定所校准仪表的额定电流：若为5A，则需要先把仪表配置成220V/"
                "5A；若为1A，则需要先把仪表配置成220V/1A；\n"
                "    4  点击“系数恢复”按钮恢复默认比差和角差，点击“角度恢复”按钮恢复默认角差；\n"
                "    5. 电压的校准点为220V；\n"
                "    6. 无论5A或者1A的仪表，电流的校准点都为1A\n"
                "    7. 点击“标准源设置”按钮设置电压校准点、电流校准点，并单击“确定”；\n"
                "    8. "
                "选择“电压调节”和“电流调节”，如选择“电压调节”为50%"
                "，则标准源电压实际值为“第2步中设置的电压值*50%”；\n"
                "    9. "
                "确认标准源输出功率因数为1.0，确认“功率因数调节”选项选择为“1."
                "0”，点击“仪表校准”开始校准仪表比差；\n"
                "    10. "
                "比差校准完成后，确认标准源输出功率因数为0.5L，确认“功率因数调节”选项选择为“0."
                "5L”，点击“角度校准”开始校准仪表角差；\n"
                "    11. 如果在校准时出现问题，需重复第4~10步操作；\n"
                "    12. "
                "单击“仪表测试”按钮可以查看仪表数据和标准源数据（只查看，不进行校表），并提示误差是"
                "否符合要求；\n"
                "    13. 单击“死区设置”按钮设置仪表死区值（电压扩大100倍，电流扩大1000倍）；\n"
                "    14. "
                "单击“仪表报告”弹出仪表报告对话框，填写相关设置项，选择是否生成英文报告，单击“OK”按"
                "钮，输入文件名并选择保存路径，单击“打开”保存仪表测试报告。\n"
                "    15. 完成校准后，根据仪表实际额定参数设定仪表额定参数配置。\n"
                "\n"
                "                                相关按钮功能说明\n"
                "\n"
                "    “电度与需量清除”，对电度与需量进行清除。\n"
                "    “恢复用户系数”  ，将用户设置参数恢复为默认系数，如CT 通讯地址，波特率等。\n"
                "    “恢复默认系数”  "
                "，对电度与需量进行清除，将用户系数（CT，通讯地址，波特率），系统参数（校表参数，型"
                "号配置）恢复为默认系数。\n"
                "\n"
                "\n"),
    QT_TRANSLATE_NOOP("Core", "测试点已改变，校准已停止!"),
    QT_TRANSLATE_NOOP("Core", "请先点击“角度恢复”恢复默认角差!"),
    QT_TRANSLATE_NOOP("Core", "恢复默认系数将清除电度与需量，并把用户参数和校表系数恢复为出厂值。继续吗？"),
    QT_TRANSLATE_NOOP("Core", "将用户参数（CT、通讯地址、波特率等）恢复为默认值。继续吗？"),
    QT_TRANSLATE_NOOP("Core", "清除仪表的电度与需量？此操作不能撤销。"),
    QT_TRANSLATE_NOOP("Core", "No wiring fault seen."),
    QT_TRANSLATE_NOOP("Core", "All three currents reversed? (or power flows back to the supply)"),
    QT_TRANSLATE_NOOP("Core", "Currents rotated: Ia, Ib, Ic carry phases B, C, A?"),
    QT_TRANSLATE_NOOP("Core", "Currents rotated: Ia, Ib, Ic carry phases C, A, B?"),
};


// Each entry keeps its QString::arg-style markers, %1 up to %6, untranslated inside the text. A
// marker used twice gets the same argument in both places: the device-address note names %1 twice,
// so one argument such as 5 fills both. Spacing is part of the pattern as written. "Can't open%1!"
// has no space before %1, so a shown "Can't open COM3!" only fits it with " COM3" as the argument.
// This array is read through CoreTextPatterns, so it needs no [[maybe_unused]].
const char* const kPatterns[] = {
    QT_TRANSLATE_NOOP("Core", "Phase %1: no current (CT open?)"),
    QT_TRANSLATE_NOOP("Core", "Phases %1 and %2: currents reversed?"),
    QT_TRANSLATE_NOOP("Core", "Voltage sequence A-C-B: voltage leads of %1 and %2 exchanged?"),
    QT_TRANSLATE_NOOP("Core", "\"%1\" is not a whole number!"),
    QT_TRANSLATE_NOOP("Core", "\"%1\" is not a number!"),
    QT_TRANSLATE_NOOP("Core", "“%1”不是整数!"),
    QT_TRANSLATE_NOOP("Core", "“%1”不是数字!"),
    QT_TRANSLATE_NOOP("Core", "Can't open%1!"),
    QT_TRANSLATE_NOOP("Core", "Can't connect to %1!"),
    QT_TRANSLATE_NOOP("Core", "\"%1\" is not a host name or IP address!"),
    QT_TRANSLATE_NOOP("Core", "\t[ Device ID : %1 ] %2"),
    QT_TRANSLATE_NOOP("Core", "\tConnection lost: reconnecting to %1"),
    QT_TRANSLATE_NOOP("Core", "The meter now answers at device address %1.\nConnect again with "
                              "device address %1 to go on working with it."),
    QT_TRANSLATE_NOOP(
        "Core", "Communication failed!\nIf the meter took the new settings, it now answers at "
                "device address %1, %2 baud: connect again with them and press Read to check."),
    QT_TRANSLATE_NOOP("Core", "Please choose %1 from the list!"),
    QT_TRANSLATE_NOOP("Core", "Phase %1: current but no voltage"),
    QT_TRANSLATE_NOOP("Core", "Phase %1: no voltage"),
    QT_TRANSLATE_NOOP("Core", "Phase %1: voltage reversed? (%2° from the others, expected 120°)"),
    QT_TRANSLATE_NOOP("Core", "Phases %1 and %2: currents swapped?"),
    QT_TRANSLATE_NOOP("Core", "Phase %1: current reversed?"),
    QT_TRANSLATE_NOOP("Core", "Phase %1: power factor %2, the others above 0.9"),
    QT_TRANSLATE_NOOP("Core", "%1 and %2 %3° apart (expected 120°)"),
    QT_TRANSLATE_NOOP("Core", "%1: no voltage"),
    QT_TRANSLATE_NOOP("Core", "NO.%1\nValue:%2\n\n"),
    QT_TRANSLATE_NOOP("Core", "Requests %1   Good %2   No reply %3   Damaged %4   Exceptions %5   "
                              "Foreign %6"),
};

} // namespace

// Hands out the pattern array, and writes its length through the out-parameter. count must point
// to a writable int, because it is written without a check. std::size takes the length from the
// array at compile time, so adding or removing a pattern above changes the count with no other
// edit. The array has static storage, so the pointer stays valid for the whole run.
const char* const* CoreTextPatterns(int* count)
{
    *count = static_cast<int>(std::size(kPatterns));
    // There is no terminating null entry: callers index from 0 to *count - 1.
    return kPatterns;
}
