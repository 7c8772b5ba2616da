#pragma once

// The total harmonic distortion block: 6 holding registers from 800 (voltages A B C, then
// currents A B C), each unsigned in units of 0.1 %.

#include "ViewBlock.h"

#include <span>
#include <vector>

inline constexpr RegisterBlock kThdBlock{800, 6};
inline constexpr int kHarmonicPeriodMs = 500; // every page of the harmonic view

// The three tabs of the harmonic view, in order.
inline constexpr const char* kHarmonicTabs[] = {"THD", "Harmonic ratio for V (HRu)",
                                                "Harmonic ratio for I (HRi)"};

// 4 rows × 4 columns, read-only; "THD" over the table, "Phase A/B/C" and "Voltage"/"Current".
const ViewGridLayout& ThdGrid();

// The six THD cells: register 800 + i at row 2 + i / 3, column 1 + i % 3, as "%.1f" then
// "%" (35 shows 3.5%). A reply short of the 6-register block gives no cells.
std::vector<CellValue> DecodeThdCells(std::span<const int> regs);

// THDVa THDVb THDVc THDIa THDIb THDIc, in %; empty for a short reply.
std::vector<DecodedValue> ListThdValues(std::span<const int> regs);
