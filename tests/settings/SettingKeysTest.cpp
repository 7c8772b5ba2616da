/*
 * Checks the setting-block tables and the command-line path built on them. Each block's layout
 * must put every key in its own cell inside the grid. ApplyAssignment turns "key=value" text into
 * a field text or a list position, or refuses and changes nothing. Decode, one assignment and
 * Validate write back the registers that were read, with only that key replaced. DecodedLines
 * names register values the way the form shows them.
 */
#include "settings/SettingKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using Lines = std::vector<std::pair<std::string, std::string>>;

// The layouts are data the forms build their grids from: a slip there puts a value in the
// wrong cell or gives a combo a default outside its list.
TEST(SettingKeys, EveryBlockLayoutIsConsistent)
{
    for (const std::string& name : SettingKeys::BlockNames()) {
        SCOPED_TRACE(name);
        const SettingBlock* block = SettingKeys::FindBlock(name);
        ASSERT_NE(block, nullptr);
        const GridLayout& layout = block->Layout();
        std::set<std::string> keys;
        std::set<std::pair<int, int>> cells;
        for (const SettingField& field : layout.fields) {
            EXPECT_TRUE(keys.insert(field.key).second) << field.key;
            // Fields start at row 1; row 0 is never given a field.
            EXPECT_TRUE(field.row >= 1 && field.row < layout.RowCount()) << field.key;
            // The set catches two fields sharing one setting cell, which would let one value
            // overwrite the other.
            EXPECT_TRUE(cells.insert({field.row, field.settingColumn}).second) << field.key;
            EXPECT_LT(field.settingColumn, layout.ColumnCount());
            // The column that shows the value read from the meter must be one of the read-only
            // columns.
            EXPECT_NE(std::count(layout.readOnlyColumns.begin(), layout.readOnlyColumns.end(),
                                 field.initialColumn),
                      0)
                << field.key;
            if (field.kind == CellKind::Combo) {
                EXPECT_GE(field.defaultPos, 0);
                EXPECT_LT(field.defaultPos, static_cast<int>(field.options.size()));
            }
        }
        // Each block's neutral values, checked against an all-zero read, must pass its own
        // validation and lead to a write.
        EXPECT_EQ(
            block->Validate(SettingKeys::NeutralValues(*block), std::vector<int>(block->Count(), 0))
                .status,
            SetOutcome::Write);
    }
    EXPECT_EQ(SettingKeys::FindBlock("nope"), nullptr);
}

TEST(SettingKeys, ApplyTakesTextsAsTypedAndCombosByOptionOrAlias)
{
    // Text fields keep pos -1 and combos keep an empty text. Field is the index into the block's
    // values.
    const struct
    {
        const char* block;
        const char* assignment;
        std::size_t field;
        const char* text;
        int pos;
    } cases[] = {
        {"sysinfo", "ct=12abc", 0, "12abc", -1},
        {"sysinfo", "wiring=3p3w", 1, "", 1},
        {"sysinfo", "baud=9600", 3, "", 1},
        {"sysinfo", " baud = 4800 ", 3, "", 0},
        {"relay", "relay2_mode=ALARM", 2, "", 1},
        {"phase", "voltage1=1st reverse current", 0, "", 1},
        {"phase", "voltage2=2r", 1, "", 3},
        {"alarm", "di1_off=on", 15, "", 1},
        {"alarm", "volt_upper=220.5V", 0, "220.5V", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        const SettingBlock& block = *SettingKeys::FindBlock(c.block);
        FieldValues values = block.Defaults();
        ASSERT_EQ(SettingKeys::ApplyAssignment(block, values, c.assignment), std::nullopt);
        EXPECT_EQ(values[c.field].text, c.text);
        EXPECT_EQ(values[c.field].pos, c.pos);
    }
}

TEST(SettingKeys, ApplyRefusesUnknownKeysAndChoicesWithoutChangingAnything)
{
    const SettingBlock& block = *SettingKeys::FindBlock("sysinfo");
    const FieldValues before = block.Defaults();
    // The refusals cover a baud not in the list, an unknown key, a missing '=' and an empty combo
    // choice.
    for (const char* assignment : {"baud=115200", "baud=1", "speed=9600", "ct", "wiring="}) {
        FieldValues values = before;
        const auto error = SettingKeys::ApplyAssignment(block, values, assignment);
        ASSERT_TRUE(error.has_value()) << assignment;
        EXPECT_FALSE(error->empty());
        // Each field is compared with its value before the call, so a partial change before a
        // refusal would show here.
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].text, before[i].text) << assignment;
            EXPECT_EQ(values[i].pos, before[i].pos) << assignment;
        }
    }
}

TEST(SettingKeys, ASetFromTheCommandLineChangesOnlyTheKeysGiven)
{
    const SettingBlock& block = *SettingKeys::FindBlock("sysinfo");
    // Register 0 is the address: after "addr=12" only the first value changes. The fifth and sixth
    // registers, which DecodedLines does not show, are written back exactly as read.
    const std::vector<int> read = {5, 100, 1, 0x1234, 0xABCD, 0};
    FieldValues values = block.Decode(read);
    ASSERT_EQ(SettingKeys::ApplyAssignment(block, values, "addr=12"), std::nullopt);
    const SetOutcome outcome = block.Validate(values, read);
    ASSERT_EQ(outcome.status, SetOutcome::Write);
    EXPECT_EQ(outcome.write.values, (std::vector<int>{12, 100, 1, 0x1234, 0xABCD, 0}));
}

TEST(SettingKeys, DecodedLinesShowWhatTheFormShows)
{
    // Lines follow field order, not register order. Here register 1 gives ct 100, register 2 value
    // 0 gives 3P4W, register 0 gives addr 1 and register 5 value 1 gives 9600, which is list
    // position 1 as in the Apply test.
    EXPECT_EQ(SettingKeys::DecodedLines(*SettingKeys::FindBlock("sysinfo"),
                                        std::vector<int>{1, 100, 0, 9, 9, 1}),
              (Lines{{"ct", "100"}, {"wiring", "3P4W"}, {"addr", "1"}, {"baud", "9600"}}));
    EXPECT_EQ(
        SettingKeys::DecodedLines(*SettingKeys::FindBlock("phase"), std::vector<int>{0x8002, 0, 3}),
        (Lines{{"voltage1", "2ed reverse current"},
               {"voltage2", "数据有误"},
               {"voltage3", "3rd forward current"}}));
    // A mode value outside the option list (5) shows the form's error text, while the return times
    // show as plain numbers.
    EXPECT_EQ(
        SettingKeys::DecodedLines(*SettingKeys::FindBlock("relay"), std::vector<int>{1, 30, 5, 0}),
        (Lines{{"relay1_mode", "Alarm"},
               {"relay1_return", "30"},
               {"relay2_mode", "数据有误"},
               {"relay2_return", "0"}}));
    // Fewer registers than the block needs give no lines at all rather than a partial list.
    EXPECT_TRUE(
        SettingKeys::DecodedLines(*SettingKeys::FindBlock("relay"), std::vector<int>{1}).empty());
}
