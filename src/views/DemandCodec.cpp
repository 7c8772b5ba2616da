#include "DemandCodec.h"

#include "ScaledText.h"

#include <string>

namespace {

enum class Kind
{
    Current,   // unsigned 16-bit, 0.001 A
    Power,     // signed 16-bit, 0.1 W
    PowerTotal // signed 32-bit, low word first, 0.1 W
};

struct Quantity
{
    const char* name;
    int offset; // from the start of a section
    int row;    // within a section (0 = first value row)
    int col;
    Kind kind;
};

// One section in the order the form writes it.
constexpr Quantity kQuantities[] = {
    {"Ia", 0, 0, 1, Kind::Current},      {"Ib", 1, 1, 1, Kind::Current},
    {"Ic", 2, 2, 1, Kind::Current},      {"Pa", 3, 0, 4, Kind::Power},
    {"Pb", 4, 1, 4, Kind::Power},        {"Pc", 5, 2, 4, Kind::Power},
    {"Ptot", 6, 3, 4, Kind::PowerTotal},
};

struct Section
{
    const char* prefix;
    int offset;   // from register 700
    int firstRow; // grid row of Ia
};

constexpr Section kSections[] = {{"Dmd", 0, 2}, {"MaxDmd", 8, 8}};

// clang-format off
constexpr CellText kTexts[] = {
    {0, 2, "Real-time demand"},
    {1, 0, "Current"}, {1, 3, "Power"},
    {2, 0, "Ia:"}, {2, 3, "Pa:"},
    {3, 0, "Ib:"}, {3, 3, "Pb:"},
    {4, 0, "Ic:"}, {4, 3, "Pc:"},
    {5, 3, "Ptot:"},
    {6, 2, "Max. demand"},
    {7, 0, "Current"}, {7, 3, "Power"},
    {8, 0, "Ia:"}, {8, 3, "Pa:"},
    {9, 0, "Ib:"}, {9, 3, "Pb:"},
    {10, 0, "Ic:"}, {10, 3, "Pc:"},
    {11, 3, "Ptot:"},
};
// clang-format on

constexpr ColumnWidth kWidths[] = {{2, 20}};

bool Covers(std::span<const int> regs)
{
    return ReplyCovers(static_cast<int>(regs.size()), kDemandBlock.count);
}

const char* UnitOf(Kind kind)
{
    return kind == Kind::Current ? "A" : "W";
}

// The CT ratio is an unsigned 16-bit register; the product is kept in 64 bits, so a large
// 32-bit total times a large ratio neither wraps nor changes sign.
ScaledValue Decode(const Quantity& q, const Section& s, std::span<const int> regs, int ctRatio)
{
    const int i = s.offset + q.offset;
    const std::uint64_t ct = Reg16(ctRatio);
    switch (q.kind) {
    case Kind::Current:
        return ScaleValue(Reg16(regs[i]), ct, 3);
    case Kind::Power:
        return ScaleValue(static_cast<std::int16_t>(Reg16(regs[i])), ct, 1);
    case Kind::PowerTotal:
        break;
    }
    return ScaleValue(static_cast<std::int32_t>(Reg32(regs[i], regs[i + 1])), ct, 1);
}

} // namespace

const ViewGridLayout& DemandGrid()
{
    static const ViewGridLayout layout{12, 5, kWidths, kTexts, false};
    return layout;
}

std::optional<int> DemandCtRatio(std::span<const int> regs)
{
    if (!ReplyCovers(static_cast<int>(regs.size()), kDemandCtBlock.count))
        return std::nullopt;
    return Reg16(regs[0]);
}

std::vector<CellValue> DecodeDemandCells(std::span<const int> regs, int ctRatio)
{
    std::vector<CellValue> cells;
    if (!Covers(regs))
        return cells;
    cells.reserve(std::size(kSections) * std::size(kQuantities));
    for (const Section& s : kSections) {
        for (const Quantity& q : kQuantities)
            cells.push_back(
                {s.firstRow + q.row, q.col, Decode(q, s, regs, ctRatio).ToText(UnitOf(q.kind))});
    }
    return cells;
}

std::vector<DecodedValue> ListDemandValues(std::span<const int> regs, int ctRatio)
{
    std::vector<DecodedValue> values;
    if (!Covers(regs))
        return values;
    values.reserve(std::size(kSections) * std::size(kQuantities));
    for (const Section& s : kSections) {
        for (const Quantity& q : kQuantities) {
            const ScaledValue v = Decode(q, s, regs, ctRatio);
            values.push_back({std::string(s.prefix) + q.name, v.ToDouble(), UnitOf(q.kind),
                              v.ToText(UnitOf(q.kind))});
        }
    }
    return values;
}
