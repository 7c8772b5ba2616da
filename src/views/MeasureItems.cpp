/*
 * Holds the table of the 31 measurement quantities and turns the 51-register reply into grid cells
 * and named values. Each MeasureItem gives its label position, the register or pair it reads, the
 * type it is read as, its decimals and whether the CT and PT ratio registers multiply it.
 * MeasureGrid joins the eight headers and the item names into one layout, built once.
 * FormatMeasureValue and ListMeasureValues compute through MeasureScaledValue, which does the
 * range check and arithmetic; DecodeMeasureCells formats each cell through FormatMeasureValue.
 */
#include "MeasureItems.h"

// clang-format off
const std::array<MeasureItem, kMeasureItemCount> g_MeasureItems{{
    // name      row col dec unit    reg type         CT     PT
    {"Va",         1, 0, 2, "V",      0, kUnsigned16, false, true},
    {"Vb",         3, 0, 2, "V",      1, kUnsigned16, false, true},
    {"Vc",         5, 0, 2, "V",      2, kUnsigned16, false, true},
    {"Vavg",       7, 0, 2, "V",     42, kUnsigned16, false, true},
    {"Vab",       10, 0, 2, "V",      3, kUnsigned16, false, true},
    {"Vbc",       12, 0, 2, "V",      4, kUnsigned16, false, true},
    {"Vca",       14, 0, 2, "V",      5, kUnsigned16, false, true},
    {"Vllavg",    16, 0, 2, "V",     43, kUnsigned16, false, true},
    {"Ia",        19, 0, 3, "A",      6, kUnsigned16, true,  false},
    {"Ib",        21, 0, 3, "A",      7, kUnsigned16, true,  false},
    {"Ic",        23, 0, 3, "A",      8, kUnsigned16, true,  false},
    {"Io",        25, 0, 3, "A",      9, kUnsigned16, true,  false},
    {"Iavg",      27, 0, 3, "A",     44, kUnsigned16, true,  false},
    {"Iunbal",    29, 0, 1, "%",     45, kUnsigned16, false, false},
    {"F",         32, 0, 2, "Hz",    24, kUnsigned16, false, false},
    {"Pa",         1, 2, 1, "W",     15, kSigned16,   true,  true},
    {"Pb",         3, 2, 1, "W",     16, kSigned16,   true,  true},
    {"Pc",         5, 2, 1, "W",     17, kSigned16,   true,  true},
    {"Ptot",       7, 2, 1, "W",     10, kSigned32,   true,  true},
    {"Qa",        10, 2, 1, "var",   18, kSigned16,   true,  true},
    {"Qb",        12, 2, 1, "var",   19, kSigned16,   true,  true},
    {"Qc",        14, 2, 1, "var",   20, kSigned16,   true,  true},
    {"Qtot",      16, 2, 1, "var",   12, kSigned32,   true,  true},
    {"Sa",        19, 2, 1, "va",    46, kUnsigned16, true,  true},
    {"Sb",        21, 2, 1, "va",    47, kUnsigned16, true,  true},
    {"Sc",        23, 2, 1, "va",    48, kUnsigned16, true,  true},
    {"Stot",      25, 2, 1, "va",    49, kUnsigned32, true,  true},
    {"PFa",       28, 2, 3, " ",     21, kSigned16,   false, false},
    {"PFb",       30, 2, 3, " ",     22, kSigned16,   false, false},
    {"PFc",       32, 2, 3, " ",     23, kSigned16,   false, false},
    {"PFtot",     34, 2, 3, " ",     14, kSigned16,   false, false},
}};
// clang-format on

namespace {

constexpr CellText kHeaders[] = {
    {0, 0, "Vph-N"},           {9, 0, "Vph-ph"},        {18, 0, "Current"},
    {31, 0, "Frequency"},      {0, 2, "Active power"},  {9, 2, "Reactive power"},
    {18, 2, "Apparent power"}, {27, 2, "Power factor"},
};

constexpr ColumnWidth kWidths[] = {{0, 45}, {1, 55}};

// 39 texts: the 8 headers, then the 31 item names, in that order.
constexpr std::size_t kTextCount = std::size(kHeaders) + kMeasureItemCount;

std::array<CellText, kTextCount> BuildTexts()
{
    std::array<CellText, kTextCount> texts{};
    std::size_t n = 0;
    for (const CellText& h : kHeaders)
        texts[n++] = h;
    // Each name goes at its own row and column. DecodeMeasureCells fills the value at column + 1.
    for (const MeasureItem& item : g_MeasureItems)
        texts[n++] = {item.row, item.column, item.name};
    return texts;
}

bool Is32Bit(const MeasureItem& item)
{
    return item.type == kSigned32 || item.type == kUnsigned32;
}

std::string TrimRight(std::string text)
{
    // Only trailing blanks are stripped, so the power-factor unit " " becomes empty in the listed
    // values.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

const ViewGridLayout& MeasureGrid()
{
    // Both statics are built on the first call, and every later call returns the same layout.
    static const std::array<CellText, kTextCount> texts = BuildTexts();
    static const ViewGridLayout layout{35, 4, kWidths, texts, false};
    return layout;
}

bool MeasureScaledValue(const MeasureItem& item, std::span<const int> regs, ScaledValue* out)
{
    const auto size = static_cast<std::int64_t>(regs.size());
    // A 32-bit item also needs reg + 1; for example, Ptot at 10 needs 11 < size. A CT- or
    // PT-scaled item also needs register 41, and that check covers register 40 as well.
    const std::int64_t last = item.reg + (Is32Bit(item) ? 1 : 0);
    if (item.reg < 0 || last >= size || ((item.ct || item.pt) && kPtRatioRegister >= size))
        return false;

    std::int64_t raw = 0;
    switch (item.type) {
    case kSigned16:
        // Casting to int16_t reads the word as two's complement, so 0xFFF6 gives -10.
        raw = static_cast<std::int16_t>(Reg16(regs[item.reg]));
        break;
    case kUnsigned16:
        raw = Reg16(regs[item.reg]);
        break;
    case kSigned32:
        // The low word is passed first, as the table stores it at reg and the high word at reg +
        // 1.
        raw = static_cast<std::int32_t>(Reg32(regs[item.reg], regs[item.reg + 1]));
        break;
    case kUnsigned32:
        raw = Reg32(regs[item.reg], regs[item.reg + 1]);
        break;
    default:
        // An unknown type yields false, just like a short reply.
        return false;
    }

    // Both ratios are 16-bit, so the multiplier fits 32 bits and raw × multiplier 64 bits.
    std::uint64_t m = 1;
    // With both flags the raw value is multiplied by CT × PT. For example, raw 1000 with CT 5 and
    // PT 2 becomes 10000 before the decimals are placed.
    if (item.ct)
        m *= Reg16(regs[kCtRatioRegister]);
    if (item.pt)
        m *= Reg16(regs[kPtRatioRegister]);
    *out = ScaleValue(raw, m, item.decimals);
    return true;
}

std::string FormatMeasureValue(const MeasureItem& item, std::span<const int> regs)
{
    ScaledValue v;
    // Empty text marks an item the block does not reach.
    if (!MeasureScaledValue(item, regs, &v))
        return {};
    return v.ToText(item.unit);
}

std::vector<CellValue> DecodeMeasureCells(std::span<const int> regs)
{
    std::vector<CellValue> cells;
    // A reply short of 51 registers gives no cells rather than a partly updated grid.
    if (!ReplyCovers(static_cast<int>(regs.size()), kMeasureBlock.count))
        return cells;
    cells.reserve(kMeasureItemCount);
    for (const MeasureItem& item : g_MeasureItems)
        cells.push_back({item.row, item.column + 1, FormatMeasureValue(item, regs)});
    return cells;
}

std::vector<DecodedValue> ListMeasureValues(std::span<const int> regs)
{
    std::vector<DecodedValue> values;
    if (!ReplyCovers(static_cast<int>(regs.size()), kMeasureBlock.count))
        return values;
    values.reserve(kMeasureItemCount);
    for (const MeasureItem& item : g_MeasureItems) {
        ScaledValue v;
        // The result is not checked here. The highest register any item reads is 50 (Stot's high
        // word), which lies inside the 51-register block.
        MeasureScaledValue(item, regs, &v);
        values.push_back(
            {item.name, v.ToDouble(), TrimRight(item.unit), TrimRight(v.ToText(item.unit))});
    }
    return values;
}
