#pragma once

#include "settings/SettingBlock.h"
#include "settings/WholeNumber.h"

#include <span>
#include <string>
#include <string_view>

// "仪表信息": the serial number (9000-9001, 32-bit, low word first, written keyed: 52, low,
// high), the software and hardware version words (9004, 9005, read only) and the two keyed
// restore commands (52, 888 to 9003 or 9002).
inline constexpr int kSerialStart = 9000;
inline constexpr int kSerialCount = 2;
inline constexpr int kSoftwareVersionRegister = 9004;
inline constexpr int kHardwareVersionRegister = 9005;
inline constexpr int kRestoreUserParamsRegister = 9002;
inline constexpr int kRestoreDefaultCoefRegister = 9003;

// The largest serial number the two registers hold.
// The form shows the serial number back as a signed 32-bit number ("Sn%d"): above this it
// would read back as another (negative) number than the one typed.
inline constexpr long long kSerialMax = 2147483647LL;

// 4 rows × 3 columns: "序列号SN", "软件版本", "硬件版本"; "当前值" read-only; the serial
// number's "设定值" a digits-only cell ("52" at first), the versions' "/" and read-only.
const GridLayout& MeterInfoLayout();

// "Sn" + the serial number as a signed 32-bit "%d" (regs[0] is register 9000, the low word);
// empty when regs is short.
std::string SerialText(std::span<const int> regs);

// A version word as "V" major "." minor "." patch: bits 12-15, 8-11 and 0-7, each "%d"
// (0x2A05 gives "V2.10.5").
std::string VersionText(int word);

// The keyed serial-number write of the typed text: one whole number in 0-2147483647, low word
// first. Refused when the text is empty or not one whole number, and outside the range
// ("序列号必须在0~2147483647之间!"): the meter would otherwise hold, or show back, another
// serial number than the one typed.
SetOutcome SerialWrite(std::string_view text,
                       WholeNumber::Language language = WholeNumber::Language::Chinese);

// A keyed restore command (52, 888) to register 9002 or 9003.
RegisterWrite RestoreCommandWrite(int reg);
