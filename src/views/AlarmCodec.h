#pragma once

// The alarm status: holding register 39, one bit per alarm condition (bits 0 ... 8; bits 9 ...
// 15 are ignored). An alarm cell is painted red while its bit is set.

#include "ViewBlock.h"

#include <array>
#include <span>
#include <string>
#include <vector>

inline constexpr RegisterBlock kAlarmBlock{39, 1};
inline constexpr int kAlarmPeriodMs = 500;
inline constexpr int kAlarmLinkTestWaitMs = 400;
inline constexpr const char* kAlarmLegend = "This type alarm  occur with  red background";

// One alarm condition: its status bit, its cell and the text in it, and the identifier the
// command-line tool lists it by.
struct AlarmBit
{
    int bit;
    int row;
    int col;
    const char* text;
    const char* name;
};

inline constexpr int kAlarmCount = 9;
extern const std::array<AlarmBit, kAlarmCount> g_AlarmBits; // in bit order 0 ... 8

// 5 rows × 3 columns, column 2 at 20 pixels, read-only; "Alarm Type" and the nine alarm texts.
const ViewGridLayout& AlarmGrid();

// The background of one alarm cell.
struct AlarmCellState
{
    int row;
    int col;
    bool active;
    Rgb background; // kAlarmBackground when active, kGridBackground when clear
};

// The nine alarm cells, in bit order, from the reply to the kAlarmBlock read. A reply short
// of the block gives no cells.
std::vector<AlarmCellState> DecodeAlarmCells(std::span<const int> regs);

// VoltageHigh ... DI1Off, value 1 (text "ON") while active, 0 ("OFF") while clear; empty for
// a short reply.
std::vector<DecodedValue> ListAlarmValues(std::span<const int> regs);

// The alarm table of an export: "Alarm Type", "Active", then each alarm's text with 1 while
// active and 0 while clear, in bit order. Before a reply (a short one) the Active cells are
// empty: no state the meter did not send.
std::vector<std::vector<std::string>> AlarmExportRows(std::span<const int> regs);
