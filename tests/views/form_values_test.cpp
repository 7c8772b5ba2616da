// Register values held in the simulated meter, and the texts and colours each monitoring form
// shows for them once its timer has run.
#include "form_monitor_support.h"
#include "views/AlarmForm.h"
#include "views/DMDForm.h"
#include "views/MeasuresForm.h"
#include "views/TimeEForm.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Regs = std::vector<std::pair<int, int>>;

struct Cell
{
    int row;
    int col;
    const char* text;
};

struct Reading
{
    const char* label; // the value is in the cell right of it
    const char* text;
};

// Values stay in the simulator after the call, so a later case that omits a register still sees
// the earlier case's value; nothing is reset between cases.
void SetRegs(MeterSimulator& sim, const Regs& regs)
{
    for (const auto& [reg, value] : regs)
        sim.SetRegister(reg, value);
}

class MonitorValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The simulated meter must be up before any form is opened; if it is not, the test stops
        // here.
        ASSERT_TRUE(meter.ok);
        meter.sim.SetLive(false);
    }
    void TearDown() override
    {
        // Any message box a form raised during the test fails it, and the failure lists the boxes'
        // texts.
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join(", ").toStdString();
    }

    // Waits until every expected cell shows its text, then compares them one by one.
    void ExpectCells(const CGridCtrl& grid, const std::vector<Cell>& cells)
    {
        // The wait's result is not checked; on timeout the loop below still reports each cell that
        // differs, with its coordinates.
        WaitUntil([&] {
            for (const Cell& c : cells)
                if (grid.GetCellText(c.row, c.col) != QString::fromUtf8(c.text))
                    return false;
            return true;
        });
        for (const Cell& c : cells)
            EXPECT_EQ(grid.GetCellText(c.row, c.col).toStdString(), c.text)
                << "cell " << c.row << "," << c.col;
    }

    SimulatedMeter meter;
    BoxRecorder boxes;
};

TEST_F(MonitorValues, MeasuringViewDecodesEachQuantity)
{
    struct Case
    {
        const char* what;
        Regs regs;
        std::vector<Reading> readings;
    };
    // The cases run in order on one open form, so each case builds on the registers left by the
    // ones before. For example, "PT 10, CT 20" still sees register 0 at 23015 and shows Va 230.15
    // × 10 = 2301.50V, and Ia 5.000 × 20 = 100.000A. Ptot is registers 10 (low word) and 11 (high
    // word), read as signed: 0xFFFF/0xFFFF gives -0.1W, and 0/1 gives 65536 × 0.1 × 200 =
    // 1310720.0W. Stot from 49/50 reads unsigned: 4294967295 × 0.1 = 429496729.5va.
    const Case cases[] = {
        {"ratios 1",
         {{40, 1},
          {41, 1},
          {0, 23015},
          {6, 5000},
          {15, 0xFF9C},
          {10, 0xFFFF},
          {11, 0xFFFF},
          {49, 0xFFFF},
          {50, 0xFFFF},
          {21, 0xFC18},
          {45, 123},
          {24, 5000}},
         {{"Va", "230.15V"},
          {"Ia", "5.000A"},
          {"Pa", "-10.0W"},
          {"Ptot", "-0.1W"},
          {"Stot", "429496729.5va"},
          {"PFa", "-1.000 "},
          {"Iunbal", "12.3%"},
          {"F", "50.00Hz"}}},
        {"PT 10, CT 20",
         {{40, 20}, {41, 10}, {10, 0}, {11, 1}},
         {{"Va", "2301.50V"},
          {"Ia", "100.000A"},
          {"Ptot", "1310720.0W"},
          {"Iunbal", "12.3%"},
          {"F", "50.00Hz"},
          {"PFa", "-1.000 "}}},
        {"CT 0",
         {{40, 0}},
         {{"Ia", "0.000A"}, {"Pa", "0.0W"}, {"Ptot", "0.0W"}, {"Va", "2301.50V"}}},
        {"other registers",
         {{40, 1},      {41, 1},      {1, 22990},   {2, 23100},  {42, 23035},  {3, 39800},
          {4, 39850},   {5, 39900},   {43, 39850},  {7, 4990},   {8, 5010},    {9, 12},
          {44, 5000},   {16, 11500},  {17, 0x8000}, {18, 300},   {19, 0xFFFF}, {20, 0},
          {12, 0x86A0}, {13, 0x0001}, {46, 11600},  {47, 11550}, {48, 65535},  {22, 998},
          {23, 500},    {14, 0xFFFF}},
         {{"Vb", "229.90V"},      {"Vc", "231.00V"},  {"Vavg", "230.35V"},   {"Vab", "398.00V"},
          {"Vbc", "398.50V"},     {"Vca", "399.00V"}, {"Vllavg", "398.50V"}, {"Ib", "4.990A"},
          {"Ic", "5.010A"},       {"Io", "0.012A"},   {"Iavg", "5.000A"},    {"Pb", "1150.0W"},
          {"Pc", "-3276.8W"},     {"Qa", "30.0var"},  {"Qb", "-0.1var"},     {"Qc", "0.0var"},
          {"Qtot", "10000.0var"}, {"Sa", "1160.0va"}, {"Sb", "1155.0va"},    {"Sc", "6553.5va"},
          {"PFb", "0.998 "},      {"PFc", "0.500 "},  {"PFtot", "-0.001 "}}},
    };
    CMeasuresForm form;
    OpenForm(form);
    // GridOf may find no grid, so the null check comes before any dereference below.
    const CGridCtrl* grid = GridOf(form);
    ASSERT_TRUE(grid);
    for (const Case& c : cases) {
        // Labels the failures of this pass with the case name, since the same readings repeat
        // across cases.
        SCOPED_TRACE(c.what);
        SetRegs(meter.sim, c.regs);
        WaitUntil([&] {
            for (const Reading& r : c.readings)
                if (ValueRightOf(*grid, r.label) != QString::fromUtf8(r.text))
                    return false;
            return true;
        });
        for (const Reading& r : c.readings)
            EXPECT_EQ(ValueRightOf(*grid, r.label).toStdString(), r.text) << r.label;
    }
    EXPECT_EQ(grid->GetCellBackColour(1, 1), QColor()); // no colour of its own: the yellow
}

TEST_F(MonitorValues, EnergyViewShowsTheSixCounters)
{
    // Counters are two words, low word first, read unsigned and scaled by 0.1. For example,
    // registers 29/30 = 0x86A0/0x0001 give 100000 → 10000.0kWh, and 25/26 = 0xFFFF/0xFFFF give
    // 429496729.5kWh.
    SetRegs(meter.sim, {{25, 0xFFFF},
                        {26, 0xFFFF},
                        {27, 5},
                        {28, 0},
                        {29, 0x86A0},
                        {30, 0x0001},
                        {31, 0},
                        {32, 0},
                        {33, 1},
                        {34, 0},
                        {35, 0},
                        {36, 1}});
    CTimeEForm form;
    OpenForm(form);
    const CGridCtrl* grid = GridOf(form);
    ASSERT_TRUE(grid);
    ExpectCells(*grid, {{1, 1, "10000.0kWh"},
                        {2, 1, "0.0kWh"},
                        {3, 1, "429496729.5kWh"},
                        {1, 2, "0.1kvarh"},
                        {2, 2, "6553.6kvarh"},
                        {3, 2, "0.5kvarh"}});
}

// The CT ratio is read once, when the form opens: a later change in the meter shows only
// after the form is opened again.
TEST_F(MonitorValues, DemandViewScalesByTheCtRatioReadAtOpening)
{
    const Regs demand = {{700, 12345},  {701, 0xFFCE}, {702, 0},      {703, 0xFFCE},
                         {704, 100},    {705, 0},      {706, 0x0001}, {707, 0x0002},
                         {708, 20000},  {709, 1},      {710, 2},      {711, 0x7FFF},
                         {712, 0x8000}, {713, 1},      {714, 0xFFFF}, {715, 0xFFFF}};
    SetRegs(meter.sim, demand);
    // Register 40 is the CT ratio. Setting it to 1 before opening makes the first readings
    // unscaled: 700 = 12345 shows 12.345A.
    meter.sim.SetRegister(40, 1);
    CDMDForm form;
    OpenForm(form);
    const CGridCtrl* grid = GridOf(form);
    ASSERT_TRUE(grid);
    // Currents read unsigned (0xFFCE → 65.486A) and single-word powers signed (0x7FFF → 3276.7W,
    // 0x8000 → -3276.8W). Registers 706/707 = 1/2 form 0x00020001 = 131073 → 13107.3W.
    ExpectCells(*grid, {{2, 1, "12.345A"},
                        {3, 1, "65.486A"},
                        {4, 1, "0.000A"},
                        {2, 4, "-5.0W"},
                        {3, 4, "10.0W"},
                        {4, 4, "0.0W"},
                        {5, 4, "13107.3W"},
                        {8, 1, "20.000A"},
                        {9, 1, "0.001A"},
                        {10, 1, "0.002A"},
                        {8, 4, "3276.7W"},
                        {9, 4, "-3276.8W"},
                        {10, 4, "0.1W"},
                        {11, 4, "-0.1W"}});

    // The ratio goes to 100 while the form stays open. The next check proves the new value 12346
    // is still shown with the ratio of 1.
    meter.sim.SetRegister(40, 100);
    meter.sim.SetRegister(700, 12346);
    ExpectCells(*grid, {{2, 1, "12.346A"}, {3, 4, "10.0W"}});

    // Opening the form again re-reads register 40. Every value is then 100 times larger: 12.346A
    // becomes 1234.600A, and -5.0W becomes -500.0W.
    form.OnInitialUpdate();
    // The grid is fetched again after the re-open rather than reusing the old pointer.
    grid = GridOf(form);
    ASSERT_TRUE(grid);
    ExpectCells(*grid, {{2, 1, "1234.600A"},
                        {3, 1, "6548.600A"},
                        {2, 4, "-500.0W"},
                        {5, 4, "1310730.0W"},
                        {11, 4, "-10.0W"}});
}

TEST_F(MonitorValues, AlarmViewPaintsTheCellOfEachSetBitRed)
{
    struct Case
    {
        int status;
        std::vector<std::pair<int, int>> red;
    };
    // The status word's bits 0-8 each own one alarm cell, and bits 9-15 paint nothing (0xFE00).
    // Expected lists are in row-then-column order, because the comparison is on whole vectors. For
    // example, 0x0054 sets bits 2, 4 and 6, which gives (2,0), (3,0) and (4,0).
    const Case cases[] = {
        {0x0001, {{1, 0}}},
        {0x0080, {{1, 2}}},
        {0x0100, {{4, 1}}},
        {0xFE00, {}},
        {0x01FF, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}},
        {0x0054, {{2, 0}, {3, 0}, {4, 0}}},
        {0x0000, {}},
    };
    // Register 39 starts at zero, so the first reply shown has no alarm set.
    meter.sim.SetRegister(39, 0);
    CAlarmForm form;
    OpenForm(form);
    const CGridCtrl* grid = GridOf(form);
    ASSERT_TRUE(grid);
    // The first reply shown paints every alarm cell with the normal colour.
    ASSERT_TRUE(WaitUntil([&] { return grid->GetCellBackColour(1, 0).isValid(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each case replaces the whole status word, so cells turned red by the previous case must
        // go back to normal.
        meter.sim.SetRegister(39, c.status);
        auto pattern = [&] {
            // Scans row by row and then by column, which yields the same order as the expected
            // lists.
            std::vector<std::pair<int, int>> red;
            for (int r = 0; r < grid->GetRowCount(); ++r)
                for (int col = 0; col < grid->GetColumnCount(); ++col)
                    if (ShownBack(*grid, r, col) == kRed)
                        red.emplace_back(r, col);
            return red;
        };
        // The wait's result is ignored; the check on the next line reports the pattern actually
        // shown.
        WaitUntil([&] { return pattern() == c.red; });
        EXPECT_EQ(pattern(), c.red);
        // Every other cell keeps the normal background; the texts never change colour.
        for (int r = 0; r < grid->GetRowCount(); ++r)
            for (int col = 0; col < grid->GetColumnCount(); ++col) {
                if (ShownBack(*grid, r, col) != kRed) {
                    EXPECT_EQ(ShownBack(*grid, r, col), kYellow) << r << "," << col;
                }
                EXPECT_FALSE(grid->GetCellTextColour(r, col).isValid());
            }
    }
}

} // namespace
