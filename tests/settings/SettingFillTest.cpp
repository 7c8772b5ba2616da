// Which setting cells a read may fill, and when a Set may go on.
#include "settings/SettingFill.h"

#include <gtest/gtest.h>

namespace {

const LinkIdentity kLink{"/dev/ttyUSB0", 5, 1};

FieldValues Texts(std::initializer_list<const char*> texts)
{
    FieldValues values;
    for (const char* text : texts)
        values.push_back({text, -1});
    return values;
}

TEST(SettingFill, AReadFillsOnlyCellsLeftAsTheyWereFilled)
{
    SettingFill fill;
    fill.Reset(Texts({"1", "1", "0"}));
    // The operator typed into the second cell before any read.
    FieldValues cells = Texts({"1", "40", "0"});
    cells = fill.AfterRead(cells, Texts({"5", "100", "7"}), kLink);
    EXPECT_EQ(cells[0].text, "5");
    EXPECT_EQ(cells[1].text, "40");
    EXPECT_EQ(cells[2].text, "7");
    // A second read: the edited cell stays edited, the others follow the meter.
    cells = fill.AfterRead(cells, Texts({"6", "101", "8"}), kLink);
    EXPECT_EQ(cells[0].text, "6");
    EXPECT_EQ(cells[1].text, "40");
    EXPECT_EQ(cells[2].text, "8");
    // After a Set every cell shows what the meter holds, and counts as filled again.
    cells = fill.AfterSet(Texts({"6", "40", "8"}), kLink);
    cells = fill.AfterRead(cells, Texts({"6", "41", "8"}), kLink);
    EXPECT_EQ(cells[1].text, "41");
}

TEST(SettingFill, ListPositionsCountAsValues)
{
    SettingFill fill;
    fill.Reset({{"", 0}, {"", 1}});
    const FieldValues cells = fill.AfterRead({{"", 0}, {"", 0}}, {{"", 1}, {"", 7}}, kLink);
    EXPECT_EQ(cells[0].pos, 1);
    EXPECT_EQ(cells[1].pos, 0) << "picked by the operator";
}

TEST(SettingFill, SetWaitsForAFillOverTheLinkOfNow)
{
    SettingFill fill;
    fill.Reset(Texts({"1"}));
    ASSERT_TRUE(fill.RefuseSet(kLink).has_value());
    EXPECT_EQ(fill.RefuseSet(kLink)->text, "Please read the parameters from the meter first!");
    EXPECT_EQ(fill.RefuseSet(kLink)->caption, "Warning");
    EXPECT_EQ(fill.RefuseSet(kLink)->icon, Refusal::Exclamation);

    fill.AfterRead(Texts({"1"}), Texts({"5"}), kLink);
    EXPECT_FALSE(fill.RefuseSet(kLink).has_value());
    for (const LinkIdentity& other :
         {LinkIdentity{"/dev/ttyUSB1", 5, 1}, LinkIdentity{"/dev/ttyUSB0", 6, 1},
          LinkIdentity{"/dev/ttyUSB0", 5, 2}})
        EXPECT_TRUE(fill.RefuseSet(other).has_value()) << other.port << other.address;

    fill.Reset(Texts({"1"}));
    EXPECT_TRUE(fill.RefuseSet(kLink).has_value()) << "a rebuilt form starts over";
}

} // namespace
