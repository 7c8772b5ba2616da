/*
 * Tests how the view codecs turn raw meter register blocks into grid cells, named value lists and
 * chart data for the energy, demand, THD, harmonic, alarm and DI/DO views. Each test builds a
 * zero-filled register vector with Block and decodes it. It then finds cells by row and column
 * with TextAt, or compares their positions in write order with Positions. ExpectDisjoint checks
 * that a grid's fixed labels and decoded value positions fit inside the grid and never overlap.
 * Every codec is also given a block shorter than it needs, which must decode to an empty result.
 */
#include "views/AlarmCodec.h"
#include "views/DemandCodec.h"
#include "views/DioCodec.h"
#include "views/EnergyCodec.h"
#include "views/HarmonicCodec.h"
#include "views/ThdCodec.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Regs = std::vector<int>;

// Builds count zeros, then writes each (index, value) pair. Indexes are block offsets, not
// register numbers, and must be below count.
Regs Block(int count, std::initializer_list<std::pair<int, int>> set)
{
    Regs r(count, 0);
    for (auto [i, value] : set)
        r[i] = value;
    return r;
}

std::string TextAt(const std::vector<CellValue>& cells, int row, int col)
{
    for (const CellValue& c : cells) {
        if (c.row == row && c.col == col)
            return c.text;
    }
    // A sentinel that no codec text equals, so a missing cell fails the comparison with a readable
    // value instead of matching by accident.
    return "<none>";
}

// Every fixed text and every value cell of a grid is inside it, and no two share a cell.
void ExpectDisjoint(const ViewGridLayout& g, const std::vector<std::pair<int, int>>& values)
{
    // One set holds both labels and value positions, so a value landing on a label is caught as
    // well as two labels sharing a cell. Only the upper bounds of row and column are checked here.
    std::set<std::pair<int, int>> used;
    for (const CellText& t : g.texts) {
        EXPECT_TRUE(t.row < g.rows && t.col < g.cols) << t.text;
        EXPECT_TRUE(used.insert({t.row, t.col}).second) << t.text;
    }
    for (auto rc : values) {
        EXPECT_TRUE(rc.first < g.rows && rc.second < g.cols);
        EXPECT_TRUE(used.insert(rc).second) << rc.first << "," << rc.second;
    }
}

// Keeps the cells in the codec's order, so comparing with an expected vector checks write order as
// well as placement. It works for any type with row and col.
template <class Cells> std::vector<std::pair<int, int>> Positions(const Cells& cells)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& c : cells)
        out.push_back({c.row, c.col});
    return out;
}

// --- Energy: registers 25 ... 36, index = register - 25.

TEST(EnergyCodec, UnsignedCountersLowWordFirst)
{
    struct Case
    {
        std::initializer_list<std::pair<int, int>> regs;
        int row, col;
        const char* text;
    };
    // Each 32-bit counter is two registers, low word first, read unsigned, in tenths. For example
    // 0x86A0 low and 0x0001 high make 0x000186A0 = 100000, which shows as 10000.0kWh. All ones
    // gives 4294967295, shown as 429496729.5 rather than -0.1, and 0x80000000 gives 214748364.8.
    const Case cases[] = {
        {{{4, 0x86A0}, {5, 0x0001}}, 1, 1, "10000.0kWh"},       // 29/30 imported active
        {{{0, 0xFFFF}, {1, 0xFFFF}}, 3, 1, "429496729.5kWh"},   // 25/26 total active
        {{{2, 0x0000}, {3, 0x8000}}, 3, 2, "214748364.8kvarh"}, // 27/28: no sign
        {{{6, 5}}, 2, 1, "0.5kWh"},                             // 31 exported active
        {{{8, 1}, {9, 1}}, 1, 2, "6553.7kvarh"},                // 33/34 imported reactive
        {{{10, 0xFFFF}}, 2, 2, "6553.5kvarh"},                  // 35 exported reactive
        {{}, 3, 2, "0.0kvarh"},
    };
    for (const Case& c : cases) {
        // The empty case shows that a zero block still prints a formatted zero with its unit.
        Regs r = Block(kEnergyBlock.count, c.regs);
        EXPECT_EQ(TextAt(DecodeEnergyCells(r), c.row, c.col), c.text);
    }
}

TEST(EnergyCodec, WriteOrderGridAndList)
{
    Regs r = Block(kEnergyBlock.count, {{4, 0x86A0}, {5, 1}});
    const auto cells = DecodeEnergyCells(r);
    // Column 1 holds the three active counters and column 2 the three reactive ones, each written
    // top to bottom.
    const std::vector<std::pair<int, int>> order{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(Positions(cells), order);
    ExpectDisjoint(EnergyGrid(), order);
    EXPECT_TRUE(EnergyGrid().editable);

    // The list carries the numeric value and the unit separately from the cell text, so 100000
    // tenths appear as 10000.0 with unit kWh.
    const auto list = ListEnergyValues(r);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].name, "EPimp");
    EXPECT_DOUBLE_EQ(list[0].value, 10000.0);
    EXPECT_EQ(list[0].unit, "kWh");
    EXPECT_EQ(list[5].name, "EQtot");
    EXPECT_EQ(list[5].unit, "kvarh");

    // Eleven of the twelve registers is too few, and both decoders return nothing rather than a
    // partial grid.
    EXPECT_TRUE(DecodeEnergyCells(std::span<const int>(r).first(11)).empty());
    EXPECT_TRUE(ListEnergyValues(std::span<const int>(r).first(11)).empty());
}

// --- Demand: registers 700 ... 715, index = register - 700.

TEST(DemandCodec, CurrentsUnsignedPowersSignedTimesCt)
{
    struct Case
    {
        std::initializer_list<std::pair<int, int>> regs;
        int ct;
        int row, col;
        const char* text;
    };
    // Currents are unsigned with three decimals, while powers are signed with one decimal. So
    // 0xFFCE reads 65.486A as a current but -50, shown as -5.0W, as a power. The CT ratio
    // multiplies the raw value, e.g. 12345 × 100 = 1234500, shown as 1234.500A. For 0x7FFFFFFF ×
    // 65535 = 140735340806145 tenths, the product needs more than 32 bits.
    const Case cases[] = {
        {{{0, 12345}}, 1, 2, 1, "12.345A"},
        {{{0, 0xFFCE}}, 1, 2, 1, "65.486A"},
        {{{3, 0xFFCE}}, 1, 2, 4, "-5.0W"},
        {{{6, 0x0001}, {7, 0x0002}}, 1, 5, 4, "13107.3W"},
        {{{6, 0xFFFF}, {7, 0xFFFF}}, 1, 5, 4, "-0.1W"},
        {{{0, 12345}}, 100, 2, 1, "1234.500A"},
        {{{5, 0xFFCE}}, 100, 4, 4, "-500.0W"},
        {{{1, 0xFFFF}}, 65535, 3, 1, "4294836.225A"},
        // 32-bit totals times a large ratio stay exact: no wrap, no sign flip.
        {{{6, 0xFFFF}, {7, 0x7FFF}}, 65535, 5, 4, "14073534080614.5W"},
        {{{6, 0x0000}, {7, 0x8000}}, 65535, 5, 4, "-14073534087168.0W"},
        // Maximum demand in rows 8 ... 11.
        {{{8, 1000}}, 1, 8, 1, "1.000A"},
        {{{10, 0xFFFF}}, 1, 10, 1, "65.535A"},
        {{{11, 0x8000}}, 1, 8, 4, "-3276.8W"},
        {{{14, 0xFFFF}, {15, 0xFFFF}}, 1, 11, 4, "-0.1W"},
        // A CT ratio of 0 shows zeros, never "-0.0W".
        {{{0, 12345}}, 0, 2, 1, "0.000A"},
        {{{3, 0xFFCE}}, 0, 2, 4, "0.0W"},
        {{{6, 0xFFFF}, {7, 0xFFFF}}, 0, 5, 4, "0.0W"},
    };
    for (const Case& c : cases) {
        Regs r = Block(kDemandBlock.count, c.regs);
        // The CT ratio is passed in separately because it lives outside the demand block.
        EXPECT_EQ(TextAt(DecodeDemandCells(r, c.ct), c.row, c.col), c.text)
            << c.row << "," << c.col << " ct " << c.ct;
    }
}

TEST(DemandCodec, CtRatioReadWriteOrderAndShortReplies)
{
    // The ratio is the first register read as unsigned 16 bits, so -1 and 0xFFFF both give 65535.
    // A reply with one register gives no ratio.
    EXPECT_EQ(DemandCtRatio(Regs{100, 10}), 100);
    EXPECT_EQ(DemandCtRatio(Regs{0xFFFF, 1}), 65535);
    EXPECT_EQ(DemandCtRatio(Regs{-1, 1}), 65535);
    EXPECT_EQ(DemandCtRatio(Regs{0, 1}), 0);
    EXPECT_FALSE(DemandCtRatio(Regs{100}).has_value());

    Regs r = Block(kDemandBlock.count, {});
    const auto cells = DecodeDemandCells(r, 1);
    // Present demands fill rows 2 to 4 (currents) and 2 to 5 (powers). Maximum demands repeat that
    // pattern in rows 8 to 11.
    const std::vector<std::pair<int, int>> order{{2, 1}, {3, 1}, {4, 1},  {2, 4}, {3, 4},
                                                 {4, 4}, {5, 4}, {8, 1},  {9, 1}, {10, 1},
                                                 {8, 4}, {9, 4}, {10, 4}, {11, 4}};
    EXPECT_EQ(Positions(cells), order);
    ExpectDisjoint(DemandGrid(), order);

    // Offsets 14 and 15 hold 5 as a 32-bit value. With CT 2 this becomes 10 tenths, so the last
    // entry reads 1.0W with value 1.0.
    const auto list = ListDemandValues(Block(kDemandBlock.count, {{14, 5}}), 2);
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(list[0].name, "DmdIa");
    EXPECT_EQ(list[6].name, "DmdPtot");
    EXPECT_EQ(list[13].name, "MaxDmdPtot");
    EXPECT_DOUBLE_EQ(list[13].value, 1.0);
    EXPECT_EQ(list[13].text, "1.0W");

    // Fifteen of the sixteen registers yields no cells.
    EXPECT_TRUE(DecodeDemandCells(std::span<const int>(r).first(15), 1).empty());
}

// --- THD and harmonic ratios.

TEST(ThdCodec, CellsAtRowTwoPlusIOverThree)
{
    // Register i lands at row 2 + i / 3 and column 1 + i % 3, so voltage phases fill row 2 and
    // current phases fill row 3. Values are unsigned tenths: 35 shows as 3.5% and 0xFFFF as
    // 6553.5%.
    Regs r{35, 0, 0xFFFF, 1, 999, 1000};
    const auto cells = DecodeThdCells(r);
    const std::vector<std::pair<int, int>> order{{2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};
    EXPECT_EQ(Positions(cells), order);
    const char* texts[] = {"3.5%", "0.0%", "6553.5%", "0.1%", "99.9%", "100.0%"};
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].text, texts[i]);
    ExpectDisjoint(ThdGrid(), order);

    const auto list = ListThdValues(r);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].name, "THDVa");
    EXPECT_DOUBLE_EQ(list[0].value, 3.5);
    EXPECT_EQ(list[5].name, "THDIc");
    // Five of the six registers yields no cells.
    EXPECT_TRUE(DecodeThdCells(std::span<const int>(r).first(5)).empty());
}

TEST(HarmonicCodec, BlocksPhaseCycleAndCharts)
{
    struct Case
    {
        HarmonicPage page;
        int phase;
        int start;
        const char* title;
        Rgb bar;
    };
    // Each phase block is 30 registers. Voltage blocks start at 806 + 30 × phase and current
    // blocks at 896 + 30 × phase. The bar colour depends only on the phase.
    const Case cases[] = {
        {HarmonicPage::Voltage, 0, 806, "Harmonic for Va(%)", {255, 255, 0}},
        {HarmonicPage::Voltage, 1, 836, "Harmonic for Vb(%)", {0, 255, 0}},
        {HarmonicPage::Voltage, 2, 866, "Harmonic for Vc(%)", {255, 0, 0}},
        {HarmonicPage::Current, 0, 896, "Harmonic for Ia(%)", {255, 255, 0}},
        {HarmonicPage::Current, 1, 926, "Harmonic for Ib(%)", {0, 255, 0}},
        {HarmonicPage::Current, 2, 956, "Harmonic for Ic(%)", {255, 0, 0}},
    };
    for (const Case& c : cases) {
        const RegisterBlock b = HarmonicBlock(c.page, c.phase);
        EXPECT_EQ(b.start, c.start);
        EXPECT_EQ(b.count, 30);
        EXPECT_STREQ(HarmonicChartOf(c.page, c.phase).title, c.title);
        EXPECT_EQ(HarmonicChartOf(c.page, c.phase).bar, c.bar);
    }
    // The last current block ends at register 985.
    EXPECT_EQ(HarmonicBlock(HarmonicPage::Current, 2).start + 29, 985);
    EXPECT_EQ(NextHarmonicPhase(0), 1);
    EXPECT_EQ(NextHarmonicPhase(1), 2);
    EXPECT_EQ(NextHarmonicPhase(2), 0);
    // The phase cycles 0, 1, 2, 0, and an out-of-range phase such as -1 restarts at 0.
    EXPECT_EQ(NextHarmonicPhase(-1), 0);
}

TEST(HarmonicCodec, BarsOrdersTwoToThirtyOne)
{
    // Register i holds 10i + 3 tenths, e.g. i = 12 gives 123, i.e. 12.3. The last register is
    // overwritten with 0xFFFF to check it is read unsigned as 6553.5.
    Regs r(30);
    for (int i = 0; i < 30; ++i)
        r[i] = i * 10 + 3;
    r[29] = 0xFFFF;
    const auto bars = DecodeHarmonicBars(r);
    ASSERT_EQ(bars.size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(bars[i].label, std::to_string(i + 2));
    EXPECT_DOUBLE_EQ(bars[0].value, 0.3);
    EXPECT_DOUBLE_EQ(bars[12].value, 12.3);
    EXPECT_DOUBLE_EQ(bars[29].value, 6553.5);

    const auto list = ListHarmonicValues(HarmonicPage::Current, 1, r);
    ASSERT_EQ(list.size(), 30u);
    // Names combine HR, the page letter, the phase letter and the order.
    EXPECT_EQ(list[0].name, "HRIb2");
    EXPECT_EQ(list[29].name, "HRIb31");
    EXPECT_EQ(list[12].text, "12.3%");
    EXPECT_EQ(ListHarmonicValues(HarmonicPage::Voltage, 0, r)[0].name, "HRVa2");
    // Twenty-nine of the thirty registers yields no bars.
    EXPECT_TRUE(DecodeHarmonicBars(std::span<const int>(r).first(29)).empty());
}

// --- Alarms: register 39.

TEST(AlarmCodec, BitsToCells)
{
    struct Case
    {
        int word;
        std::set<std::pair<int, int>> red;
    };
    // Bits 0 to 8 each light one cell, e.g. bit 7 lights (1, 2) and bit 8 lights (4, 1). Bits 9 to
    // 15 are ignored, so -1 lights the same nine cells as 0x01FF.
    const Case cases[] = {
        {0x0001, {{1, 0}}},
        {0x0080, {{1, 2}}},
        {0x0100, {{4, 1}}},
        {0x0040, {{4, 0}}},
        {0x0006, {{1, 1}, {2, 0}}},
        {0xFE00, {}},
        {0x0000, {}},
        {-1, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}},
        {0x01FF, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}},
    };
    for (const Case& c : cases) {
        const auto cells = DecodeAlarmCells(Regs{c.word});
        // A full set of kAlarmCount cells comes back even when none is active. Each cell's
        // background follows its active flag.
        ASSERT_EQ(cells.size(), std::size_t{kAlarmCount});
        std::set<std::pair<int, int>> red;
        for (const AlarmCellState& s : cells) {
            EXPECT_EQ(s.background, s.active ? kAlarmBackground : kGridBackground);
            if (s.active)
                red.insert({s.row, s.col});
        }
        EXPECT_EQ(red, c.red) << std::hex << c.word;
    }
    // An empty reply gives no cells at all.
    EXPECT_TRUE(DecodeAlarmCells(Regs{}).empty());
}

TEST(AlarmCodec, GridTextsMatchTheirBits)
{
    const ViewGridLayout& g = AlarmGrid();
    // The alarm grid has fixed texts only, since state is shown by colour, so no value positions
    // are passed.
    ExpectDisjoint(g, {});
    // Each entry of g_AlarmBits must appear as a grid text at its own row and column.
    for (const AlarmBit& a : g_AlarmBits) {
        bool found = false;
        for (const CellText& t : g.texts)
            found |= t.row == a.row && t.col == a.col && std::string(t.text) == a.text;
        EXPECT_TRUE(found) << a.text;
    }
    // 0x0080 sets only bit 7, so entry 7 is ON with value 1.0 and entry 0 is OFF.
    const auto list = ListAlarmValues(Regs{0x0080});
    ASSERT_EQ(list.size(), std::size_t{kAlarmCount});
    EXPECT_EQ(list[7].name, "VoltagePhaseLoss");
    EXPECT_EQ(list[7].text, "ON");
    EXPECT_DOUBLE_EQ(list[7].value, 1.0);
    EXPECT_EQ(list[0].text, "OFF");
}

// --- DI/DO.

TEST(DioCodec, LampsFromRelayWordAndInputBits)
{
    struct Case
    {
        int word;
        DioLamps lamps;
    };
    // Bit 0 drives lamp 0 and bit 1 drives lamp 1. Higher bits are ignored, so 0xFFFC lights
    // neither lamp.
    const Case relays[] = {{0x0000, {false, false}},
                           {0x0001, {true, false}},
                           {0x0002, {false, true}},
                           {0xFFFC, {false, false}},
                           {-1, {true, true}}};
    for (const Case& c : relays)
        EXPECT_EQ(DecodeRelayLamps(Regs{c.word}), c.lamps) << c.word;
    EXPECT_FALSE(DecodeRelayLamps(Regs{}).has_value());

    // The inputs reply's data byte 0x01 decodes to bits 1, 0, 0, ...
    EXPECT_EQ(DecodeInputLamps(Regs{1, 0, 0, 0, 0, 0, 0, 0}), (DioLamps{true, false}));
    // Inputs take one register per bit, and fewer than two registers give no lamps.
    EXPECT_EQ(DecodeInputLamps(Regs{0, 1}), (DioLamps{false, true}));
    EXPECT_FALSE(DecodeInputLamps(Regs{1}).has_value());

    // The word 2 sets only bit 1, so DO0 is OFF and DO1 is ON.
    const auto relaysList = ListRelayValues(Regs{2});
    ASSERT_EQ(relaysList.size(), 2u);
    EXPECT_EQ(relaysList[0].name, "DO0");
    EXPECT_EQ(relaysList[0].text, "OFF");
    EXPECT_EQ(relaysList[1].text, "ON");
    EXPECT_EQ(ListInputValues(Regs{1, 0})[0].name, "DI0");
    EXPECT_TRUE(ListInputValues(Regs{1}).empty());
}

TEST(DioCodec, ToggleCheckTextsAndTestSequence)
{
    // These cases pin the toggle for a negative start, for 0 and 1, and for -4.
    EXPECT_EQ(NextDioToggle(-1), 0);
    EXPECT_EQ(NextDioToggle(0), 1);
    EXPECT_EQ(NextDioToggle(1), 0);
    EXPECT_EQ(NextDioToggle(-4), 1);
    EXPECT_STREQ(RelayCheckText(true), "ON");
    EXPECT_STREQ(RelayCheckText(false), "OFF");

    // With these arguments the sequence writes coil 0 and then coil 1, twice, with the states
    // true, false, true, false.
    const auto seq = RelayTestSequence(true, false);
    const int coils[] = {0, 1, 0, 1};
    const bool states[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seq[i].coil, coils[i]);
        EXPECT_EQ(seq[i].on, states[i]);
    }
}

} // namespace
