/*
 * Table tests for three settings codecs: SystemInfoCodec, RelayCodec and PhaseAdjustCodec. Each
 * case builds a FieldValues vector in form order, calls Validate and hands the outcome to
 * ExpectOutcome. ExpectOutcome checks the write's start register and values, or the refusal's
 * text, caption and icon. SystemInfoCodec is the only one that needs the last read of its block,
 * because it copies two registers from it into the write; the other two are validated with an
 * empty read. Decode tests check the path back from registers to texts and list positions,
 * including values that no list or range admits.
 */
#include "settings/PhaseAdjustCodec.h"
#include "settings/RelayCodec.h"
#include "settings/SystemInfoCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A six-register read of the block at 200. 0x1234 and 0xABCD sit in registers 203 and 204, which
// no field edits, and every accepted write must carry them back unchanged.
const std::vector<int> kLastSystemRead = {5, 100, 1, 0x1234, 0xABCD, 0};

// Checks an outcome against an expected refusal text, or against a write when text is empty.
void ExpectOutcome(const SetOutcome& outcome, const std::string& refusal, int start,
                   const std::vector<int>& values, Refusal::Icon icon = Refusal::Exclamation)
{
    if (refusal.empty()) {
        ASSERT_EQ(outcome.status, SetOutcome::Write) << outcome.refusal.text;
        EXPECT_EQ(outcome.write.start, start);
        EXPECT_EQ(outcome.write.values, values);
        return;
    }
    ASSERT_EQ(outcome.status, SetOutcome::Refused);
    EXPECT_EQ(outcome.refusal.text, refusal);
    EXPECT_EQ(outcome.refusal.caption, "Warning");
    // All refusals share the Warning caption; the icon varies, and PhaseAdjust's current conflict
    // passes Stop.
    EXPECT_EQ(outcome.refusal.icon, icon);
}

} // namespace

TEST(SystemInfoCodec, ValidatesInOrderAndKeeps203And204FromTheLastRead)
{
    const std::string ct = "CT setting range: 1 ~ 10000!";
    const std::string addr = "Device address setting range: 1~247!";
    // The write holds address, CT, wiring, register 203, register 204 and baud, starting at 200.
    // The fields run CT, wiring, address, baud, and the checks follow that order, so a "0" CT next
    // to an "abc" address is refused for the CT.
    const struct
    {
        const char* ct;
        int wiring;
        const char* address;
        int baud;
        std::string refusal;
        std::vector<int> values;
    } cases[] = {
        {"10000", 0, "247", 1, "", {247, 10000, 0, 0x1234, 0xABCD, 1}},
        {"1", 1, "1", 0, "", {1, 1, 1, 0x1234, 0xABCD, 0}},
        {"10001", 0, "1", 1, ct, {}},
        {"0", 0, "1", 1, ct, {}},
        {"", 0, "1", 1, "Please enter a number!", {}},
        {"2e3", 0, "1", 1, "\"2e3\" is not a whole number!", {}},
        {"5.9", 0, "1", 1, "\"5.9\" is not a whole number!", {}},
        {"5abc", 0, "1", 1, "\"5abc\" is not a number!", {}},
        {"5=6", 0, "1", 1, "\"5=6\" is not a number!", {}},
        {" 100 ", 0, " 7", 1, "", {7, 100, 0, 0x1234, 0xABCD, 1}},
        {"abc", 0, "1", 1, "\"abc\" is not a number!", {}},
        {" -", 0, "1", 1, "\" -\" is not a number!", {}},
        {"4294967297", 0, "1", 1, ct, {}},
        {"100", 0, "0", 1, addr, {}},
        {"100", 0, "248", 1, addr, {}},
        {"100", 0, "", 1, "Please enter a number!", {}},
        {"100", 0, ".", 1, "\".\" is not a number!", {}},
        {"0", 0, "abc", 1, ct, {}},
        {"100", 0, "12abc", 1, "\"12abc\" is not a number!", {}},
        {"100", 0, "0x0C", 1, "\"0x0C\" is not a number!", {}},
        {"100", -1, "1", 1, "Please choose Wiring mode from the list!", {}},
        {"100", 2, "1", 1, "Please choose Wiring mode from the list!", {}},
        {"100", 0, "1", -1, "Please choose Baudrate from the list!", {}},
        {"100", 0, "1", 5, "Please choose Baudrate from the list!", {}},
        // The first failing step wins.
        {"0", 0, "0", 1, ct, {}},
        {"100", 2, "0", 1, "Please choose Wiring mode from the list!", {}},
        {"100", 0, "0", 7, addr, {}},
    };
    // CT and address accept surrounding blanks. "2e3" and "5.9" are numbers but not whole numbers.
    // 4294967297 (2^32 + 1) is refused by the range check rather than wrapping to 1.
    const SystemInfoCodec codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ct) + " / " + c.address);
        // The text cells carry position -1 and the list cells an empty text.
        const FieldValues in = {{c.ct, -1}, {"", c.wiring}, {c.address, -1}, {"", c.baud}};
        ExpectOutcome(codec.Validate(in, kLastSystemRead), c.refusal, 200, c.values);
    }
}

TEST(SystemInfoCodec, WithoutAReadAValidSetAsksForOneAndABadOneIsStillRefused)
{
    const SystemInfoCodec codec;
    const FieldValues good = {{"100", -1}, {"", 0}, {"1", -1}, {"", 1}};
    // A valid set still needs the last read: with none, or with three registers instead of six,
    // Validate returns NeedsRead instead of a write.
    EXPECT_EQ(codec.Validate(good, {}).status, SetOutcome::NeedsRead);
    EXPECT_EQ(codec.Validate(good, std::vector<int>{1, 2, 3}).status, SetOutcome::NeedsRead);

    // Field checks run before the read check, so a bad CT is refused even without a read.
    const FieldValues bad = {{"0", -1}, {"", 0}, {"1", -1}, {"", 1}};
    EXPECT_EQ(codec.Validate(bad, {}).status, SetOutcome::Refused);
}

TEST(SystemInfoCodec, DecodesSignedTextsAndPositionsAsRead)
{
    const SystemInfoCodec codec;
    // The registers are address, CT, wiring, 203, 204 and baud. A CT of 65535 shows as "-1", so CT
    // decodes as signed, and positions 2 and 5 are kept even though they fall outside their lists.
    const FieldValues v = codec.Decode(std::vector<int>{12, 65535, 2, 7, 8, 5});
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[SystemInfoCodec::kCT].text, "-1");
    EXPECT_EQ(v[SystemInfoCodec::kWiring].pos, 2);
    EXPECT_EQ(v[SystemInfoCodec::kAddress].text, "12");
    EXPECT_EQ(v[SystemInfoCodec::kBaud].pos, 5);
    const auto& fields = codec.Layout().fields;
    EXPECT_EQ(ComboText(fields[SystemInfoCodec::kWiring].options, 2), "数据有误");
    // The baud option text has a trailing blank, and position -1 gives an empty text.
    EXPECT_EQ(ComboText(fields[SystemInfoCodec::kBaud].options, 1), "9600 ");
    EXPECT_EQ(ComboText(fields[SystemInfoCodec::kBaud].options, -1), "");
    // Five registers, one short of the block, decode to nothing.
    EXPECT_TRUE(codec.Decode(std::vector<int>{1, 2, 3, 4, 5}).empty());

    const FieldValues d = codec.Defaults();
    EXPECT_EQ(d[SystemInfoCodec::kCT].text, "1");
    EXPECT_EQ(d[SystemInfoCodec::kWiring].pos, 0);
    EXPECT_EQ(d[SystemInfoCodec::kAddress].text, "1");
    EXPECT_EQ(d[SystemInfoCodec::kBaud].pos, 1);
}

TEST(RelayCodec, ValidatesModesAndReturnTimesInOrder)
{
    // The two range texts differ only in the case of the unit, S for relay 1 and s for relay 2, so
    // the expected text shows which time was refused.
    const std::string upper = "Release time of Relay setting range: 0~120S!";
    const std::string lower = "Release time of Relay setting range: 0~120s!";
    const struct
    {
        int mode1;
        const char* time1;
        int mode2;
        const char* time2;
        std::string refusal;
        std::vector<int> values;
    } cases[] = {
        {0, "120", 1, "0", "", {0, 120, 1, 0}},
        {1, "120s", 0, "0", "", {1, 120, 0, 0}},
        {0, "7 S", 0, "0", "", {0, 7, 0, 0}},
        {0, "", 0, "7", "Please enter a number!", {}},
        {0, "0", 0, "7x", "\"7x\" is not a number!", {}},
        {0, "abc", 0, "7", "\"abc\" is not a number!", {}},
        {0, "2.5", 0, "-", "\"2.5\" is not a whole number!", {}},
        {0, "1e9", 0, "0", "\"1e9\" is not a whole number!", {}},
        {0, "0", 0, "-", "\"-\" is not a number!", {}},
        {0, "121", 0, "abc", upper, {}},
        {0, "121", 0, "0", upper, {}},
        {0, "-1", 0, "0", upper, {}},
        {0, "0", 0, "121", lower, {}},
        {0, "0", 0, "-1", lower, {}},
        {0, "4294967296", 0, "0", upper, {}},
        {-1, "0", 0, "0", "Please choose Mode Relay-1 from the list!", {}},
        {0, "0", 2, "0", "Please choose Mode Relay-2 from the list!", {}},
        {0, "121", 0, "121", upper, {}},
        {0, "0", 5, "121", "Please choose Mode Relay-2 from the list!", {}},
    };
    // Fields and registers share one order from 212: mode 1, time 1, mode 2, time 2. Time 1 is
    // fully checked before time 2 ("121" with "abc" gives the range text), and mode 2's list check
    // comes before time 2's range check. An S or s unit may follow, with or without a blank;
    // 4294967296 (2^32) is refused by the range check.
    const RelayCodec codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time1) + " / " + c.time2);
        const FieldValues in = {{"", c.mode1}, {c.time1, -1}, {"", c.mode2}, {c.time2, -1}};
        // Relay writes are accepted with an empty last read.
        ExpectOutcome(codec.Validate(in, {}), c.refusal, 212, c.values);
    }
}

TEST(RelayCodec, Decodes)
{
    // The time 65535 shows as "-1", and mode 3 is kept as read.
    const FieldValues v = RelayCodec().Decode(std::vector<int>{1, 65535, 3, 120});
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[RelayCodec::kMode1].pos, 1);
    EXPECT_EQ(v[RelayCodec::kTime1].text, "-1");
    EXPECT_EQ(v[RelayCodec::kMode2].pos, 3);
    EXPECT_EQ(v[RelayCodec::kTime2].text, "120");
}

TEST(PhaseAdjustCodec, PairingWordsAndPositions)
{
    // Position p maps to current p / 2 + 1, with bit 15 set for odd p (the reverse direction); for
    // example, position 3 gives 0x8002.
    const int words[] = {0x0001, 0x8001, 0x0002, 0x8002, 0x0003, 0x8003};
    for (int pos = 0; pos < 6; ++pos) {
        EXPECT_EQ(PhaseAdjustCodec::PairingWord(pos), words[pos]);
        EXPECT_EQ(PhaseAdjustCodec::PairingPosition(words[pos]), pos);
    }
    // Positions outside 0 to 5 give no word.
    EXPECT_FALSE(PhaseAdjustCodec::PairingWord(-1));
    EXPECT_FALSE(PhaseAdjustCodec::PairingWord(6));
    // The two words with current 0 map to 254 and 255, beyond any list position. 0x4001 reads as
    // position 0, so bit 14 plays no part there.
    EXPECT_EQ(PhaseAdjustCodec::PairingPosition(0x0000), 254);
    EXPECT_EQ(PhaseAdjustCodec::PairingPosition(0x8000), 255);
    EXPECT_EQ(PhaseAdjustCodec::PairingPosition(0x4001), 0);

    // Decode maps each word through PairingPosition: 0x8002 to 3, 0 to 254 and 3 to 4.
    const FieldValues v = PhaseAdjustCodec().Decode(std::vector<int>{0x8002, 0x0000, 0x0003});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].pos, 3);
    EXPECT_EQ(v[1].pos, 254);
    EXPECT_EQ(v[2].pos, 4);
}

TEST(PhaseAdjustCodec, RefusesTwoVoltagesOnOneCurrentWhateverTheDirection)
{
    const std::string conflict = "Should not Set Two way Current for one way Voltage!";
    const struct
    {
        int p1, p2, p3;
        std::string refusal;
        std::vector<int> values;
    } cases[] = {
        {0, 2, 4, "", {0x0001, 0x0002, 0x0003}},
        {3, 0, 5, "", {0x8002, 0x0001, 0x8003}},
        {5, 3, 1, "", {0x8003, 0x8002, 0x8001}},
        {0, 1, 4, conflict, {}}, // forward and reverse of current 1
        {2, 2, 0, conflict, {}},
        {0, 3, 2, conflict, {}}, // rows 2 and 3
        {4, 0, 5, conflict, {}}, // rows 3 and 1
        {-1, 2, 4, "Please choose 1st Voltage from the list!", {}},
        {0, 254, 4, "Please choose 2ed Voltage from the list!", {}},
        {0, 2, 6, "Please choose 3rd Voltage from the list!", {}},
    };
    // Two voltages conflict when their positions name the same current in either direction: 0 and
    // 1 are both current 1, and 3 and 2 are both current 2. Words are written in field order from
    // 209. A conflict gets the Stop icon, an out-of-list position gets Exclamation, and 254 counts
    // as out of list.
    const PhaseAdjustCodec codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1 << ',' << c.p2 << ',' << c.p3);
        const FieldValues in = {{"", c.p1}, {"", c.p2}, {"", c.p3}};
        const Refusal::Icon icon = c.refusal == conflict ? Refusal::Stop : Refusal::Exclamation;
        ExpectOutcome(codec.Validate(in, {}), c.refusal, 209, c.values, icon);
    }
}
