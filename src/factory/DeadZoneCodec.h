#pragma once

#include "settings/SettingBlock.h"
#include "settings/WholeNumber.h"

#include <span>
#include <string>
#include <vector>

// The meter's ten dead zones (死区), registers 1023-1032, each an unsigned 16-bit value in the
// unit its row names. The register order is not the row order the dialog shows:
//
//   1023-1025  energy dead zones of the A, B, C phase currents (mA)   rows 8-10
//   1026-1028  A, B, C phase voltages (0.01 V)                        rows 1-3
//   1029-1031  A, B, C phase currents (mA)                            rows 4-6
//   1032       zero-sequence current (mA)                             row 7
//
// The write is keyed: 11 registers from 1023, the key word 52, then rows 8, 9, 10, 1 to 7.
inline constexpr int kDeadZoneStart = 1023;
inline constexpr int kDeadZoneCount = 10;
inline constexpr int kDeadZoneMax = 65535;

// 11 rows × 3 columns: "项目", "当前值" (read-only), "设定值" (digits only, the fixed defaults
// 100, 100, 100, 10, 10, 10, 30, 50, 50, 50).
const GridLayout& DeadZoneLayout();

// The register a row (1-10) is read from and written to; 0 outside the rows.
int DeadZoneRegister(int row);

// The "当前值" texts of rows 1-10 ("%d") from a read of the block (regs[0] is register 1023);
// empty when regs is short.
std::vector<std::string> DeadZoneTexts(std::span<const int> regs);

// The keyed write from the "设定值" texts of rows 1-10 (a missing text counts as empty). The
// rows are checked top to bottom: a text that is not one whole number (a current row may carry
// its "mA") is refused, and so is an empty one and a value outside 0-65535
// ("死区值必须在0~65535之间!"), which the register could only hold cut to its low 16 bits, a
// different threshold than typed.
SetOutcome DeadZoneWrite(const std::vector<std::string>& settings,
                         WholeNumber::Language language = WholeNumber::Language::Chinese);
