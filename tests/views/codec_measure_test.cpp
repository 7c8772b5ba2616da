/*
 * Tests the real-time measurement table. Each MeasureItem gives a register offset and a data type,
 * and FormatMeasureValue scales the raw value by the CT or PT ratio stored in the same block.
 * Block sets both ratios to 1, so each case lists only what it changes. Further tests cover the
 * grid layout, the value list built from g_MeasureItems, and a protocol frame carrying a short
 * reply. ScaleValue's exact integer scaling is checked against printf.
 */
#include "views/MeasureItems.h"

#include "MeterProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Regs = std::vector<int>;

// A measurement block at ratios 1 with the given registers set.
Regs Block(std::initializer_list<std::pair<int, int>> set)
{
    Regs r(kMeasureBlock.count, 0);
    // Ratios of 1 leave values unscaled. In the cases, offsets 40 and 41 act as the CT and PT
    // ratios, as the Va and Ia rows show.
    r[kCtRatioRegister] = 1;
    r[kPtRatioRegister] = 1;
    for (auto [reg, value] : set)
        r[reg] = value;
    return r;
}

const MeasureItem& Item(std::string_view name)
{
    // Looks up an item by name so the cases stay readable if the table order changes.
    auto it = std::find_if(g_MeasureItems.begin(), g_MeasureItems.end(),
                           [&](const MeasureItem& m) { return name == m.name; });
    EXPECT_NE(it, g_MeasureItems.end()) << name;
    return *it;
}

struct MeasureCase
{
    const char* item;
    std::initializer_list<std::pair<int, int>> regs;
    const char* text;
};

TEST(MeasureValue, FormatsEachTypeWithRatiosAndDecimals)
{
    // Currents take the CT ratio and voltages the PT ratio, while powers take both: 0x7FFF × 2 × 3
    // = 196602, shown as 19660.2W. The Stot case gives 18446181123756261375 tenths, past the
    // signed 64-bit maximum but below 2^64. A power factor has an empty unit, which leaves a
    // trailing space, e.g. 0xFC18 = -1000 shows as "-1.000 ".
    const MeasureCase cases[] = {
        // PT ratio scales voltages only, CT ratio currents only.
        {"Va", {{0, 23015}}, "230.15V"},
        {"Va", {{0, 23015}, {41, 10}}, "2301.50V"},
        {"Va", {{0, 23015}, {40, 50}}, "230.15V"},
        {"Ia", {{6, 5000}, {40, 20}, {41, 10}}, "100.000A"},
        {"Vllavg", {{43, 0xFFFF}}, "655.35V"},
        // Signed 16-bit.
        {"Pa", {{15, 0xFF9C}}, "-10.0W"},
        {"Qc", {{20, 0x8000}}, "-3276.8var"},
        {"Pb", {{16, 0x7FFF}, {40, 2}, {41, 3}}, "19660.2W"},
        {"PFa", {{21, 0xFC18}}, "-1.000 "},
        {"PFtot", {{14, 998}}, "0.998 "},
        // Signed and unsigned 32-bit, low word first.
        {"Ptot", {{10, 0xFFFF}, {11, 0xFFFF}}, "-0.1W"},
        {"Ptot", {{10, 0x0000}, {11, 0x0001}}, "6553.6W"},
        {"Qtot", {{12, 0x0000}, {13, 0x8000}}, "-214748364.8var"},
        {"Stot", {{49, 0xFFFF}, {50, 0xFFFF}}, "429496729.5va"},
        // Products beyond 32 bits stay exact, with no wrap and no sign flip.
        {"Ptot", {{10, 0xFFFF}, {11, 0x7FFF}, {40, 0xFFFF}, {41, 0xFFFF}}, "922309055973071257.5W"},
        {"Stot",
         {{49, 0xFFFF}, {50, 0xFFFF}, {40, 0xFFFF}, {41, 0xFFFF}},
         "1844618112375626137.5va"},
        {"Ia", {{6, 0xFFFF}, {40, 0xFFFF}}, "4294836.225A"},
        // A CT ratio of 0 makes currents and powers zero, never "-0.0".
        {"Ia", {{6, 5000}, {40, 0}}, "0.000A"},
        {"Pa", {{15, 0xFF9C}, {40, 0}}, "0.0W"},
        {"Ptot", {{10, 0xFFFF}, {11, 0xFFFF}, {40, 0}}, "0.0W"},
        {"Va", {{0, 23015}, {40, 0}}, "230.15V"},
        // Plain quantities ignore both ratios.
        {"Iunbal", {{45, 123}, {40, 7}, {41, 9}}, "12.3%"},
        {"F", {{24, 5000}, {40, 7}, {41, 9}}, "50.00Hz"},
        {"PFb", {{22, 1000}, {40, 0}}, "1.000 "},
    };
    for (const MeasureCase& c : cases) {
        Regs r = Block(c.regs);
        EXPECT_EQ(FormatMeasureValue(Item(c.item), r), c.text) << c.item;
    }
}

TEST(MeasureValue, SignedDecodeOfTheReplyGivesTheSameTexts)
{
    // A register handed over as -100 (signed decode) or 0xFF9C reads the same.
    Regs r = Block({{15, -100}, {10, -1}, {11, -1}, {0, -9521}});
    EXPECT_EQ(FormatMeasureValue(Item("Pa"), r), "-10.0W");
    EXPECT_EQ(FormatMeasureValue(Item("Ptot"), r), "-0.1W");
    EXPECT_EQ(FormatMeasureValue(Item("Va"), r), "560.15V"); // 0xDACF = 56015
}

TEST(MeasureValue, RefusesRegistersTheBlockDoesNotHold)
{
    Regs r = Block({{0, 23015}});
    // The span must reach every register the item reads, including its ratio. Va needs PT at 41,
    // so 41 registers fail, and Stot ends at 50, so 50 fail. F uses no ratio, so 25 registers are
    // enough.
    EXPECT_EQ(FormatMeasureValue(Item("Va"), std::span<const int>(r).first(41)), "");
    EXPECT_EQ(FormatMeasureValue(Item("Stot"), std::span<const int>(r).first(50)), "");
    EXPECT_EQ(FormatMeasureValue(Item("F"), std::span<const int>(r).first(25)), "0.00Hz");
    MeasureItem bad = Item("Va");
    // An unknown type code gives an empty text.
    bad.type = 7;
    EXPECT_EQ(FormatMeasureValue(bad, r), "");
}

TEST(MeasureGrid, LabelsHeadersAndValuesNeverShareACell)
{
    const ViewGridLayout& g = MeasureGrid();
    // There is one label per item plus eight other fixed texts.
    ASSERT_EQ(g.texts.size(), 8u + kMeasureItemCount);
    std::set<std::pair<int, int>> used;
    for (const CellText& t : g.texts) {
        EXPECT_TRUE(t.row >= 0 && t.row < g.rows && t.col >= 0 && t.col < g.cols) << t.text;
        EXPECT_TRUE(used.insert({t.row, t.col}).second) << t.text;
    }
    Regs r = Block({});
    // Value cells go into the same set as the labels, so a value placed on a label is caught.
    for (const CellValue& v : DecodeMeasureCells(r)) {
        EXPECT_TRUE(v.row < g.rows && v.col < g.cols) << v.text;
        EXPECT_TRUE(used.insert({v.row, v.col}).second) << v.row << "," << v.col;
    }
    for (const MeasureItem& m : g_MeasureItems) {
        // Types from kSigned32 upward take two registers, so an item's last register is reg + 1.
        const int last = m.reg + (m.type >= kSigned32 ? 1 : 0);
        EXPECT_LT(last, kMeasureBlock.count) << m.name;
    }
}

TEST(MeasureBlock, CellsAndListFollowTheItemTable)
{
    Regs r = Block({{0, 23015}, {21, 0xFC18}, {49, 0xFFFF}, {50, 0xFFFF}});
    const auto cells = DecodeMeasureCells(r);
    ASSERT_EQ(cells.size(), std::size_t{kMeasureItemCount});
    // The first item, Va, is drawn at row 1, column 1.
    EXPECT_EQ(cells[0].row, 1);
    EXPECT_EQ(cells[0].col, 1);
    EXPECT_EQ(cells[0].text, "230.15V");

    const auto list = ListMeasureValues(r);
    ASSERT_EQ(list.size(), std::size_t{kMeasureItemCount});
    for (int i = 0; i < kMeasureItemCount; ++i)
        EXPECT_EQ(list[i].name, g_MeasureItems[i].name);
    EXPECT_EQ(list[0].text, "230.15V");
    EXPECT_EQ(list[0].unit, "V");
    EXPECT_DOUBLE_EQ(list[0].value, 230.15);
    const DecodedValue& pfa = list[27];
    EXPECT_EQ(pfa.name, "PFa");
    // The list text drops the trailing space the cell text keeps for an empty unit.
    EXPECT_EQ(pfa.text, "-1.000");
    EXPECT_EQ(pfa.unit, "");
    EXPECT_DOUBLE_EQ(pfa.value, -1.0);
    EXPECT_DOUBLE_EQ(list[26].value, 429496729.5);
}

// The form's path: a valid function-3 reply that carries fewer registers than the 51 asked
// for is a failed reply and shows nothing.
TEST(MeasureBlock, ShortValidReplyShowsNothing)
{
    // Builds a frame of address 1, function 3 and a byte count, followed by big-endian registers.
    // Each carried count makes a valid frame, but only 51 registers cover the block.
    for (int carried : {51, 50, 1}) {
        std::vector<Byte> frame{1, 3, static_cast<Byte>(2 * carried)};
        for (int i = 0; i < carried; ++i) {
            frame.push_back(0);
            frame.push_back(static_cast<Byte>(i));
        }
        const auto crc = MeterProtocol::CalcCRC(frame.data(), static_cast<int>(frame.size()));
        // The CRC is appended low byte first.
        frame.push_back(static_cast<Byte>(crc & 0xFF));
        frame.push_back(static_cast<Byte>(crc >> 8));

        int regs[kMaxReadRegs];
        int count = 0;
        MeterProtocol codec;
        ASSERT_TRUE(codec.CheckReadRegsReply(frame.data(), static_cast<int>(frame.size()), regs,
                                             kMaxReadRegs, &count));
        EXPECT_EQ(ReplyCovers(count, kMeasureBlock.count), carried == 51);
        const auto cells = DecodeMeasureCells(std::span<const int>(regs, count));
        EXPECT_EQ(cells.empty(), carried != 51) << carried;
        EXPECT_EQ(ListMeasureValues(std::span<const int>(regs, count)).empty(), carried != 51);
    }
    // A count of zero never covers, even for an empty request.
    EXPECT_FALSE(ReplyCovers(0, 0));
}

TEST(ScaledValue, PrintsExactlyWhatPrintfPrintsForTheScaledValue)
{
    struct Case
    {
        std::int64_t raw;
        std::uint64_t m;
        int decimals;
        const char* text;
    };
    // The value is raw × m / 10^decimals, printed with exactly that many digits. -1 × 0 gives
    // "0.00", not "-0.00". -2147483648 × 4294836225 = -9223090564025548800 tenths, which still
    // fits a signed 64-bit value.
    const Case cases[] = {
        {0, 1, 0, "0"},
        {-5, 3, 0, "-15"},
        {7, 1, 4, "0.0007"},
        {-7, 1, 4, "-0.0007"},
        {123456, 1, 4, "12.3456"},
        {-1, 0, 2, "0.00"},
        {4294967295, 4294836225, 1, "1844618112375626137.5"},
        {-2147483648, 4294836225, 1, "-922309056402554880.0"},
    };
    for (const Case& c : cases) {
        const ScaledValue v = ScaleValue(c.raw, c.m, c.decimals);
        EXPECT_EQ(v.ToText("u"), std::string(c.text) + "u") << c.raw;
    }
    // Where a double still holds the product exactly, the texts agree with printf.
    for (std::int64_t raw : {0LL, 1LL, -1LL, 23015LL, -32768LL, 65535LL, 2147483647LL}) {
        for (int d = 1; d <= 4; ++d) {
            static const double kScale[] = {1, 0.1, 0.01, 0.001, 0.0001};
            char buf[64];
            std::snprintf(buf, sizeof buf, "%0.*f", d, static_cast<double>(raw) * kScale[d]);
            EXPECT_EQ(ScaleValue(raw, 1, d).ToText(""), buf) << raw << " d=" << d;
        }
    }
}

} // namespace
