/*
 * Maps each alarm bit of the status register to a grid cell, a label and an identifier. It decodes
 * a status reply three ways: into cell colours, listed values and export rows. All three decoders
 * walk g_AlarmBits in bit order and read only the first register of the reply, after checking that
 * the reply covers kAlarmBlock.
 */
#include "AlarmCodec.h"

// clang-format off
const std::array<AlarmBit, kAlarmCount> g_AlarmBits{{
    {0, 1, 0, "Voltage Upper limit",   "VoltageHigh"},
    {1, 1, 1, "Voltage Lower limit",   "VoltageLow"},
    {2, 2, 0, "Current Upper limit",   "CurrentHigh"},
    {3, 2, 1, "Current Lower limit",   "CurrentLow"},
    {4, 3, 0, "Frequency Upper limit", "FrequencyHigh"},
    {5, 3, 1, "Frequency Lower limit", "FrequencyLow"},
    {6, 4, 0, "Power Upper limit",     "PowerHigh"},
    {7, 1, 2, "Voltage Phase lose",    "VoltagePhaseLoss"},
    {8, 4, 1, "DI1 OFF",               "DI1Off"},
}};
// clang-format on

namespace {

constexpr ColumnWidth kWidths[] = {{2, 20}};

std::array<CellText, kAlarmCount + 1> BuildTexts()
{
    std::array<CellText, kAlarmCount + 1> texts{};
    // Cell (0, 1) holds the heading; the alarm texts fill the cells at the positions g_AlarmBits
    // gives.
    texts[0] = {0, 1, "Alarm Type"};
    for (int i = 0; i < kAlarmCount; ++i) {
        const AlarmBit& a = g_AlarmBits[i];
        texts[i + 1] = {a.row, a.col, a.text};
    }
    return texts;
}

bool Covers(std::span<const int> regs)
{
    return ReplyCovers(static_cast<int>(regs.size()), kAlarmBlock.count);
}

bool Active(const AlarmBit& a, std::span<const int> regs)
{
    // For a status word of 0x0081, bits 0 and 7 are set, so "Voltage Upper limit" and "Voltage
    // Phase lose" are active.
    return (Reg16(regs[0]) >> a.bit) & 1;
}

} // namespace

const ViewGridLayout& AlarmGrid()
{
    // Static, so the texts live as long as the layout built from them.
    static const std::array<CellText, kAlarmCount + 1> texts = BuildTexts();
    static const ViewGridLayout layout{5, 3, kWidths, texts, false};
    return layout;
}

std::vector<AlarmCellState> DecodeAlarmCells(std::span<const int> regs)
{
    std::vector<AlarmCellState> cells;
    if (!Covers(regs))
        return cells;
    cells.reserve(kAlarmCount);
    for (const AlarmBit& a : g_AlarmBits) {
        const bool on = Active(a, regs);
        // An active cell takes kAlarmBackground and a clear one kGridBackground, so every cell is
        // repainted on every reply.
        cells.push_back({a.row, a.col, on, on ? kAlarmBackground : kGridBackground});
    }
    return cells;
}

std::vector<DecodedValue> ListAlarmValues(std::span<const int> regs)
{
    std::vector<DecodedValue> values;
    if (!Covers(regs))
        return values;
    values.reserve(kAlarmCount);
    for (const AlarmBit& a : g_AlarmBits) {
        const bool on = Active(a, regs);
        values.push_back({a.name, on ? 1.0 : 0.0, "", on ? "ON" : "OFF"});
    }
    return values;
}

std::vector<std::vector<std::string>> AlarmExportRows(std::span<const int> regs)
{
    std::vector<std::vector<std::string>> rows{{"Alarm Type", "Active"}};
    for (const AlarmBit& a : g_AlarmBits)
        rows.push_back({a.text, Covers(regs) ? (Active(a, regs) ? "1" : "0") : ""});
    return rows;
}
