#pragma once

// The real-time measurement block: 51 holding registers from address 0, decoded into the 31
// quantities of the measurement grid.

#include "ScaledText.h"
#include "ViewBlock.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How a measurement register (or register pair) is read.
enum MeasureValueType : std::int32_t
{
    kSigned16 = 0,
    kUnsigned16 = 1,
    kSigned32 = 2,  // register = low word, register + 1 = high word
    kUnsigned32 = 3 // likewise
};

// One row of the item table.
struct MeasureItem
{
    const char* name;      // label written in the grid; also the quantity's identifier
    std::uint8_t row;      // grid row of the label and the value
    std::uint8_t column;   // grid column of the label; the value goes one column to the right
    std::uint8_t decimals; // 0 ... 4
    const char* unit;      // appended to the number with no blank
    std::int32_t reg;      // register within the block; the low word for 32-bit types
    std::int32_t type;     // MeasureValueType
    bool ct;               // multiply by the CT ratio (register 40)
    bool pt;               // multiply by the PT ratio (register 41)
};

inline constexpr int kMeasureItemCount = 31;
extern const std::array<MeasureItem, kMeasureItemCount> g_MeasureItems;

inline constexpr RegisterBlock kMeasureBlock{0, 51};
inline constexpr int kCtRatioRegister = 40;
inline constexpr int kPtRatioRegister = 41;
inline constexpr int kMeasurePeriodMs = 600;

// One decoded reply of the block, register i at index i.
using MeasureRegisters = std::array<int, kMeasureBlock.count>;

// 35 rows × 4 columns, columns 0 and 1 at 45 and 55 pixels, read-only; the texts are the
// eight group headers followed by the 31 item names.
const ViewGridLayout& MeasureGrid();

// The item's reading as an exact scaled number. `regs` holds the decoded block (register i of
// the block at index i); false when it does not reach a register the item needs.
bool MeasureScaledValue(const MeasureItem& item, std::span<const int> regs, ScaledValue* out);

// The text of the item's value cell: number, then unit ("230.15V", "-12.5W", "0.998 ").
// Empty when `regs` does not reach a register the item needs.
std::string FormatMeasureValue(const MeasureItem& item, std::span<const int> regs);

// The 31 value cells, in table order, at (row, column + 1). `regs` must be exactly the
// registers the reply carried; a reply short of the 51-register block gives no cells.
std::vector<CellValue> DecodeMeasureCells(std::span<const int> regs);

// The 31 quantities named as the grid names them (Va ... PFtot); empty for a short reply.
std::vector<DecodedValue> ListMeasureValues(std::span<const int> regs);
