#pragma once

// Shared vocabulary of the monitoring views' block codecs: which registers a form polls, the
// grid it builds, the texts it writes, and the quantities the command-line tool lists.

#include "widgets/Rgb.h"

#include <cstdint>
#include <span>
#include <string>

// A run of registers (or bits) read with one request.
struct RegisterBlock
{
    int start;
    int count;
};

// The red of an active alarm.
inline constexpr Rgb kAlarmBackground{255, 0, 0};

// A fixed text written into the grid when the form opens.
struct CellText
{
    int row;
    int col;
    const char* text;
};

// A column given its own width before the grid is stretched over its control.
struct ColumnWidth
{
    int col;
    int pixels;
};

// How a form builds its grid: size, column widths, fixed texts (written in this order) and
// whether the operator may type into the cells (the settings set-up) or not (the display one).
struct ViewGridLayout
{
    int rows;
    int cols;
    std::span<const ColumnWidth> widths;
    std::span<const CellText> texts;
    bool editable;
};

// A decoded value for one grid cell.
struct CellValue
{
    int row;
    int col;
    std::string text;
};

// One quantity for the command-line tool: a stable identifier, the number in its unit, the
// unit ("" for pure numbers and states) and the text a form shows (trailing blanks removed).
struct DecodedValue
{
    std::string name;
    double value;
    std::string unit;
    std::string text;
};

// A valid reply that carries fewer registers or bits than were asked for is a failed reply:
// a form never shows a value it did not receive.
constexpr bool ReplyCovers(int decoded, int requested)
{
    return requested > 0 && decoded >= requested;
}

// Registers arrive decoded as 0 ... 65535; a signed decode may hand over -32768 ... -1.
constexpr std::uint16_t Reg16(int value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

// Two registers as one 32-bit value, the lower-numbered register holding the low word.
constexpr std::uint32_t Reg32(int low, int high)
{
    return (static_cast<std::uint32_t>(Reg16(high)) << 16) | Reg16(low);
}
