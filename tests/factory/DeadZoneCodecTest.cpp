// The dead-zone block: rows against registers, the keyed write in register order, refusals.
#include "factory/DeadZoneCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each grid row maps to a register, but the order differs. Rows 1 to 7 (the voltages, the currents
// and 零序电流) map to registers 1026 to 1032. Rows 8 to 10 (the energy dead zones) map to 1023 to
// 1025.
TEST(DeadZoneCodec, RowsAndTheirRegisters)
{
    const GridLayout& layout = DeadZoneLayout();
    EXPECT_EQ(layout.headers, (std::vector<std::string>{"项目", "当前值", "设定值"}));
    const struct
    {
        const char* label;
        const char* defaultText;
        int reg;
    } rows[] = {
        {"A相电压(0.01V)", "100", 1026},     {"B相电压(0.01V)", "100", 1027},
        {"C相电压(0.01V)", "100", 1028},     {"A相电流(mA)", "10", 1029},
        {"B相电流(mA)", "10", 1030},         {"C相电流(mA)", "10", 1031},
        {"零序电流(mA)", "30", 1032},        {"A相电流电能死区(mA)", "50", 1023},
        {"B相电流电能死区(mA)", "50", 1024}, {"C相电流电能死区(mA)", "50", 1025},
    };
    ASSERT_EQ(layout.rowLabels.size(), 10u);
    ASSERT_EQ(layout.fields.size(), 10u);
    // Rows count from 1 because grid row 0 holds the headers, so every table here is indexed with
    // row - 1.
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(layout.rowLabels[row - 1], rows[row - 1].label);
        EXPECT_EQ(layout.fields[row - 1].row, row);
        EXPECT_EQ(layout.fields[row - 1].kind, CellKind::Numeric);
        EXPECT_EQ(layout.fields[row - 1].defaultText, rows[row - 1].defaultText);
        EXPECT_EQ(DeadZoneRegister(row), rows[row - 1].reg);
    }
    // A row outside 1 to 10 has no register and yields 0.
    EXPECT_EQ(DeadZoneRegister(0), 0);
    EXPECT_EQ(DeadZoneRegister(11), 0);
}

TEST(DeadZoneCodec, ReadShowsEachRegisterInItsRow)
{
    // Registers 1023 ... 1032 hold 1 ... 10.
    const std::vector<int> regs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFFFF};
    // The input is register order starting at 1023. Row 1 is register 1026, which is regs[3] = 4.
    // Row 8 is register 1023, which is regs[0] = 1. The value 0xFFFF in register 1032 comes out
    // unsigned as "65535" in row 7.
    EXPECT_EQ(DeadZoneTexts(regs),
              (std::vector<std::string>{"4", "5", "6", "7", "8", "9", "65535", "1", "2", "3"}));
    // A block shorter than ten registers gives no texts at all.
    EXPECT_TRUE(DeadZoneTexts(std::vector<int>(9, 0)).empty());
}

// The write starts at 1023: first 52, then registers 1023 to 1032. That puts rows 8 to 10 ahead of
// rows 1 to 7, so rows "1" to "10" become 52, 8, 9, 10, 1, ..., 7.
TEST(DeadZoneCodec, WriteIsKeyedInRegisterOrder)
{
    const std::string range = "死区值必须在0~65535之间!";
    const struct
    {
        std::vector<std::string> rows;
        std::string refusal;
        std::vector<int> values;
    } cases[] = {
        {{"100", "100", "100", "10", "10", "10", "30", "50", "50", "50"},
         "",
         {52, 50, 50, 50, 100, 100, 100, 10, 10, 10, 30}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         "",
         {52, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7}},
        // The register limit itself, blanks, a current row's own unit.
        {{"65535", " 7 ", "0", "12mA", "10", "10", "30", "50", "50", "50 mA"},
         "",
         {52, 50, 50, 50, 65535, 7, 0, 12, 10, 10, 30}},
        {{"1", "65536"}, range, {}},
        // Only one whole number, typed: nothing else is read as one.
        {{"1", ""}, "请输入数值!", {}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "请输入数值!", {}},
        {{"12abc"}, "“12abc”不是数字!", {}},
        {{"1", "2", "12mA"}, "“12mA”不是数字!", {}}, // a voltage row counts in 0.01 V
        {{"5.9"}, "“5.9”不是整数!", {}},
        {{"2e3"}, "“2e3”不是整数!", {}},
        {{"0x10"}, "“0x10”不是数字!", {}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "4294967296"}, range, {}},
        {{"-1"}, range, {}},
        // The first bad row is the one refused.
        {{"1", "x", "70000"}, "“x”不是数字!", {}},
    };
    for (const auto& c : cases) {
        // Each case is traced by its last row text. Cases with fewer than ten rows are refused as
        // missing input ("请输入数值!").
        SCOPED_TRACE(c.rows.back());
        const SetOutcome outcome = DeadZoneWrite(c.rows);
        // An empty refusal marks a case that must write. Blanks are trimmed, and "12mA" or "50 mA"
        // pass only on a row whose unit is mA. Out-of-range values such as "-1" are refused with
        // the range message, not as non-numbers.
        if (c.refusal.empty()) {
            ASSERT_EQ(outcome.status, SetOutcome::Write) << outcome.refusal.text;
            EXPECT_EQ(outcome.write.start, 1023);
            EXPECT_EQ(outcome.write.values, c.values);
            continue;
        }
        ASSERT_EQ(outcome.status, SetOutcome::Refused);
        EXPECT_EQ(outcome.refusal.text, c.refusal);
        // Every refusal carries the same caption and the exclamation icon, whatever the row.
        EXPECT_EQ(outcome.refusal.caption, "警告");
        EXPECT_EQ(outcome.refusal.icon, Refusal::Exclamation);
    }
}
