/*
 * Decodes the energy block into six counter values, both for the grid and for the value list, from
 * one table of counters. Both outputs read the same 32-bit register pairs through CounterValue, so
 * a grid cell and its listed value come from the same scaling. A short reply gives neither.
 */
#include "EnergyCodec.h"

#include "ScaledText.h"

namespace {

struct Counter
{
    const char* name;
    // This is an absolute register number. CounterValue subtracts kEnergyBlock.start, so EPtot at
    // 25 reads index 0, and EQexp at 35 reads indices 10 and 11, the last two of the block.
    int reg; // low word; the high word follows
    int row;
    int col;
    const char* unit;
};

// In the order the form writes its cells.
constexpr Counter kCounters[] = {
    {"EPimp", 29, 1, 1, "kWh"},   {"EPexp", 31, 2, 1, "kWh"},   {"EPtot", 25, 3, 1, "kWh"},
    {"EQimp", 33, 1, 2, "kvarh"}, {"EQexp", 35, 2, 2, "kvarh"}, {"EQtot", 27, 3, 2, "kvarh"},
};

constexpr CellText kTexts[] = {
    {0, 1, "kWh"}, {0, 2, "kvarh"}, {1, 0, "Imp"}, {2, 0, "Exp"}, {3, 0, "Tot"},
};

bool Covers(std::span<const int> regs)
{
    return ReplyCovers(static_cast<int>(regs.size()), kEnergyBlock.count);
}

ScaledValue CounterValue(const Counter& c, std::span<const int> regs)
{
    const int i = c.reg - kEnergyBlock.start;
    // Scale 1 with one decimal. A low word of 1234 and a high word of 0 show as 123.4.
    return ScaleValue(Reg32(regs[i], regs[i + 1]), 1, 1);
}

} // namespace

const ViewGridLayout& EnergyGrid()
{
    // There are no column widths, and the last flag is true here, where the read-only demand grid
    // passes false.
    static const ViewGridLayout layout{4, 3, {}, kTexts, true};
    return layout;
}

std::vector<CellValue> DecodeEnergyCells(std::span<const int> regs)
{
    std::vector<CellValue> cells;
    if (!Covers(regs))
        return cells;
    cells.reserve(std::size(kCounters));
    for (const Counter& c : kCounters)
        cells.push_back({c.row, c.col, CounterValue(c, regs).ToText(c.unit)});
    return cells;
}

std::vector<DecodedValue> ListEnergyValues(std::span<const int> regs)
{
    std::vector<DecodedValue> values;
    if (!Covers(regs))
        return values;
    values.reserve(std::size(kCounters));
    for (const Counter& c : kCounters) {
        const ScaledValue v = CounterValue(c, regs);
        values.push_back({c.name, v.ToDouble(), c.unit, v.ToText(c.unit)});
    }
    return values;
}
