/*
 * Decodes the six THD registers into grid cells or into named values. Both paths first check that
 * the reply covers the block, then scale each register with ScaleValue(reg, 1, 1), which shows 35
 * as 3.5. ThdGrid gives the fixed headings the cells sit under.
 */
#include "ThdCodec.h"

#include "ScaledText.h"

namespace {

constexpr const char* kNames[] = {"THDVa", "THDVb", "THDVc", "THDIa", "THDIb", "THDIc"};

constexpr CellText kTexts[] = {
    {0, 2, "THD"},     {1, 1, "Phase A"}, {1, 2, "Phase B"},
    {1, 3, "Phase C"}, {2, 0, "Voltage"}, {3, 0, "Current"},
};

bool Covers(std::span<const int> regs)
{
    // The check on length against the block is left to ReplyCovers; a false result makes both
    // decoders return empty.
    return ReplyCovers(static_cast<int>(regs.size()), kThdBlock.count);
}

} // namespace

const ViewGridLayout& ThdGrid()
{
    static const ViewGridLayout layout{4, 4, {}, kTexts, false};
    return layout;
}

std::vector<CellValue> DecodeThdCells(std::span<const int> regs)
{
    std::vector<CellValue> cells;
    if (!Covers(regs))
        return cells;
    cells.reserve(kThdBlock.count);
    for (int i = 0; i < kThdBlock.count; ++i)
        cells.push_back({2 + i / 3, 1 + i % 3, ScaleValue(Reg16(regs[i]), 1, 1).ToText("%")});
    return cells;
}

std::vector<DecodedValue> ListThdValues(std::span<const int> regs)
{
    std::vector<DecodedValue> values;
    if (!Covers(regs))
        return values;
    values.reserve(kThdBlock.count);
    for (int i = 0; i < kThdBlock.count; ++i) {
        const ScaledValue v = ScaleValue(Reg16(regs[i]), 1, 1);
        // The double and the text come from the same ScaledValue, so they always agree.
        values.push_back({kNames[i], v.ToDouble(), "%", v.ToText("%")});
    }
    return values;
}
