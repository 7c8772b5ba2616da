#pragma once

// The demand block: 16 holding registers from 700, real-time demand (700-707) and maximum
// demand (708-715), each scaled by the CT ratio read once from register 40 when the form opens.

#include "ViewBlock.h"

#include <optional>
#include <span>
#include <vector>

inline constexpr RegisterBlock kDemandCtBlock{40, 2}; // CT ratio, PT ratio (unused here)
inline constexpr RegisterBlock kDemandBlock{700, 16};
inline constexpr int kDemandPeriodMs = 500;
inline constexpr int kDemandClearRegister = 251;
inline constexpr int kDemandClearValue = 888;
// Asked before the command goes out: the records cannot be had back.
inline constexpr const char* kDemandClearQuestion =
    "Clear the demand records of the meter? This cannot be undone.";

// 12 rows × 5 columns, column 2 at 20 pixels, read-only; the section titles and the
// "Current"/"Power" and "Ia:" ... "Ptot:" labels.
const ViewGridLayout& DemandGrid();

// The CT ratio from the reply to the kDemandCtBlock read (its first register, unsigned
// 16-bit); nothing when the reply is short of the block.
std::optional<int> DemandCtRatio(std::span<const int> regs);

// The fourteen value cells in the order the form writes them: real-time demand (rows 2-5)
// then maximum demand (rows 8-11); within each, Ia Ib Ic into column 1, Pa Pb Pc into column
// 4, Ptot into column 4 of the last row. Currents are unsigned × CT × 0.001 ("%0.3f" "A"),
// powers signed × CT × 0.1 ("%0.1f" "W"); a CT ratio of 0 shows every value as zero.
// A reply short of the 16-register block gives no cells.
std::vector<CellValue> DecodeDemandCells(std::span<const int> regs, int ctRatio);

// DmdIa DmdIb DmdIc DmdPa DmdPb DmdPc DmdPtot, then the same names prefixed "Max"
// (MaxDmdIa ... MaxDmdPtot); empty for a short reply.
std::vector<DecodedValue> ListDemandValues(std::span<const int> regs, int ctRatio);
