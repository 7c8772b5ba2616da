#pragma once

#include "settings/SettingBlock.h"
#include "settings/WholeNumber.h"

#include <span>
#include <string>
#include <vector>

// "写电度": the four energy counters and their presets, import active, export active, import
// reactive, export reactive, each an unsigned 32-bit count of 0.1 kWh or 0.1 kVarh, low word
// first. The counters are read at 29-36; the presets are written at 253-260, without the key
// word, and the meter's counters take them.
inline constexpr int kEnergyCounterStart = 29;
inline constexpr int kEnergyCounterCount = 8;
inline constexpr int kEnergyPresetStart = 253;
inline constexpr int kEnergyRows = 4;

// The largest preset, in kWh or kVarh.
inline constexpr double kEnergyPresetMax = 9999999.9;

// 5 rows × 3 columns: "项目", "当前值" (read-only), "设定值" (text, "100.0" at first).
const GridLayout& EnergyPresetLayout();

// The counters as the "当前值" cells show them, row by row: counter × 0.1 as "%0.1f". Empty
// when regs (regs[0] is register 29) is short of the 8 registers.
std::vector<std::string> EnergyCounterTexts(std::span<const int> regs);

// The preset write from the "设定值" texts of rows 1-4 (a missing text counts as empty). The
// rows are checked top to bottom and the first bad one is refused: a text that is not one
// number (its row's "kWh" or "kVarh" may follow it), an empty text, or a value above 9999999.9
// or below 0, with that row's message. Otherwise each preset is the value × 10 truncated
// toward zero.
SetOutcome EnergyPresetWrite(const std::vector<std::string>& settings,
                             WholeNumber::Language language = WholeNumber::Language::Chinese);
