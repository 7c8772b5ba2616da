/*
 * Checks AlarmParamCodec's conversion between the alarm form's fields and the nineteen registers
 * starting at 220. Each test builds a FieldValues vector, usually from Zeros with one or two cells
 * changed, and passes it to Validate with an empty last read. It then checks either the register
 * values of the Write outcome or the text, caption and icon of the Refused outcome. Validation
 * takes the text fields in form order, compares the voltage pair before the current rows are
 * range-checked, and checks the switch positions after the texts; the first failing step decides
 * the refusal. Decode turns a register block back into texts and positions, and Validate must turn
 * those into the same block again.
 */
#include "settings/AlarmParamCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using A = AlarmParamCodec;

// Every limit and delay 0 ("off"), both switches at position 0.
FieldValues Zeros()
{
    // Every cell starts with text "0" and no list position. The two switch cells then get position
    // 0, so the list check that follows the text checks passes.
    FieldValues in(A::kFieldCount, FieldValue{"0", -1});
    in[A::kPhaseLoss].pos = 0;
    in[A::kDi1Off].pos = 0;
    return in;
}

// Builds a limit's refusal text; for example, ValueRange("Voltage Upper limit", "110.00V ~
// 400.00V") gives "Value of Voltage Upper limit setting range 110.00V ~ 400.00V!".
std::string ValueRange(const char* what, const char* range)
{
    return std::string("Value of ") + what + " setting range " + range + "!";
}

// All delays share the 0 s to 120 s range, so only the row name varies between their refusals.
std::string DelayRange(const char* what)
{
    return std::string("Delay time of ") + what + " setting range 0s ~ 120s!";
}

} // namespace

TEST(AlarmParamCodec, EveryRangeAcceptsItsBoundsAndRefusesJustOutside)
{
    const std::string volt = ValueRange("Voltage Upper limit", "110.00V ~ 400.00V");
    const std::string voltLow = ValueRange("Voltage Lower limit", "110.00V ~ 400.00V");
    const std::string curr = ValueRange("Current Upper limit", "1.0A ~ 60000.0A");
    const std::string currLow = ValueRange("Current Lower limit", "1.0A ~ 60000.0A");
    const std::string freq = ValueRange("Frequency Upper limit", "45.00Hz ~ 65.00Hz");
    const std::string freqLow = ValueRange("Frequency Lower limit", "45.00Hz ~ 65.00Hz");
    // The power refusal spells its unit Kw, while Decode shows the same unit as kW.
    const std::string power = "Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!";
    const struct
    {
        int field;
        const char* text;
        std::string refusal; // empty: accepted
        // For the two-register current and power limits, reg names one word. 40000 kW is 400000
        // tenths, which splits into low word 400000 & 0xFFFF = 6784 at 14 and high word 6 at 15.
        // 60000 A gives high word 9 at register 8.
        int reg = -1;        // when accepted: register index and value written
        int value = 0;
    } cases[] = {
        {A::kVoltUpper, "400", "", 0, 40000},
        {A::kVoltUpper, "110", "", 0, 11000},
        {A::kVoltUpper, "0", "", 0, 0},
        {A::kVoltUpper, "", "Please enter a number!"},
        {A::kVoltUpper, " 220.5 v ", "", 0, 22050},
        {A::kVoltUpper, "230,5", "\"230,5\" is not a number!"},
        {A::kVoltUpper, "230abc", "\"230abc\" is not a number!"},
        {A::kVoltUpper, "230A", "\"230A\" is not a number!"},
        {A::kVoltUpper, "2.3e2", "", 0, 23000},
        {A::kVoltUpper, "220.009", "", 0, 22000},
        {A::kVoltUpper, "220.00V", "", 0, 22000},
        {A::kVoltUpper, "128.14", "", 0, 12814},
        {A::kVoltUpper, "400.01", volt},
        {A::kVoltUpper, "109.99", volt},
        {A::kVoltUpper, "-5", volt},
        {A::kVoltUpper, "0.001", volt},
        {A::kVoltUpper, "nan", "\"nan\" is not a number!"},
        {A::kVoltUpper, "1e999", "\"1e999\" is not a number!"},
        {A::kVoltUpper, "0x100", "\"0x100\" is not a number!"},
        {A::kVoltLower, "110", "", 2, 11000},
        {A::kVoltLower, "400.01", voltLow},
        {A::kVoltLower, "109.99", voltLow},
        {A::kCurrUpper, "1", "", 4, 10},
        {A::kCurrUpper, "0.99", curr},
        {A::kCurrUpper, "60000.1", curr},
        {A::kCurrLower, "60000", "", 8, 9},
        {A::kCurrLower, "0.99", currLow},
        {A::kCurrLower, "60000.1", currLow},
        {A::kFreqUpper, "45", "", 10, 4500},
        {A::kFreqUpper, "65Hz", "", 10, 6500},
        {A::kFreqUpper, "44.99", freq},
        {A::kFreqUpper, "65.01", freq},
        {A::kFreqLower, "45", "", 12, 4500},
        {A::kFreqLower, "44.99", freqLow},
        {A::kFreqLower, "65.01", freqLow},
        {A::kPowerUpper, "0.1", "", 14, 1},
        {A::kPowerUpper, "0.1Kw", "", 14, 1},
        {A::kPowerUpper, "40000", "", 14, 400000 & 0xFFFF},
        {A::kPowerUpper, "40000", "", 15, 400000 >> 16},
        {A::kPowerUpper, "0.09", power},
        {A::kPowerUpper, "40000.1", power},
        {A::kVoltUpperDelay, "120s", "", 1, 120},
        {A::kVoltUpperDelay, "121", DelayRange("Voltage Upper limit")},
        {A::kVoltUpperDelay, "5.9", "\"5.9\" is not a whole number!"},
        {A::kVoltUpperDelay, "1e9", "\"1e9\" is not a whole number!"},
        {A::kVoltUpperDelay, "5 min", "\"5 min\" is not a number!"},
        {A::kVoltUpperDelay, "-1", DelayRange("Voltage Upper limit")},
        {A::kVoltLowerDelay, "121", DelayRange("Voltage Lower limit")},
        {A::kCurrUpperDelay, "120", "", 6, 120},
        {A::kCurrUpperDelay, "121", DelayRange("Current Upper limit")},
        {A::kCurrLowerDelay, "121", DelayRange("Current Lower limit")},
        {A::kCurrLowerDelay, "7", "", 9, 7},
        {A::kFreqUpperDelay, "121", DelayRange("Frequency Upper limit")},
        {A::kFreqLowerDelay, "121", DelayRange("Frequency Lower limit")},
        {A::kFreqLowerDelay, "8", "", 13, 8},
        {A::kPowerUpperDelay, "121", DelayRange("Power Upper limit")},
        {A::kPowerUpperDelay, "", "Please enter a number!"},
        {A::kPowerUpperDelay, "4294967297", DelayRange("Power Upper limit")},
    };
    // Limits may have blanks and the row's own unit, in either case, around the number (" 220.5 v
    // " gives 22050). Exponents are read ("2.3e2" gives 23000), and digits past the register's
    // scale are cut, not rounded ("220.009" gives 22000). A decimal comma, another unit, hex, nan
    // and the overflowing 1e999 are not numbers. A plain 0 turns a limit off, but 0.001 is
    // range-checked and refused.
    const A codec;
    // Delays: "5.9" and "1e9" are numbers but not whole, and "5 min" is not a number at all. -1
    // and 4294967297 (2^32 + 1, which would read as 1 if cut to 32 bits) both fail the range
    // check.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " '" << c.text << "'");
        FieldValues in = Zeros();
        // Only the cell under test changes, so any refusal comes from it; the zeros everywhere
        // else pass every check.
        in[static_cast<std::size_t>(c.field)].text = c.text;
        // The empty second argument is the last read; this codec produces a write without one.
        const SetOutcome outcome = codec.Validate(in, {});
        if (c.refusal.empty()) {
            // ASSERT ends the case on a wrong status, so values.at only runs on a write; the
            // streamed refusal text shows why a write was expected.
            ASSERT_EQ(outcome.status, SetOutcome::Write) << outcome.refusal.text;
            EXPECT_EQ(outcome.write.values.at(static_cast<std::size_t>(c.reg)), c.value);
        } else {
            ASSERT_EQ(outcome.status, SetOutcome::Refused);
            EXPECT_EQ(outcome.refusal.text, c.refusal);
            EXPECT_EQ(outcome.refusal.caption, "Warning");
            // Every refusal in this codec uses the Warning caption and the exclamation icon.
            EXPECT_EQ(outcome.refusal.icon, Refusal::Exclamation);
        }
    }
}

TEST(AlarmParamCodec, UpperMustExceedLowerUnlessEitherIsOff)
{
    // The texts say "should >", so an equal pair is refused as well as a reversed one.
    const std::string volt = "Value of Voltage Upper limit should > Value of Voltage Lower limit!";
    const std::string curr = "Value of Current Upper limit should > Value of Current Lower limit!";
    const std::string freq =
        "Value of Frequency Upper limit should > Value of Frequency Lower limit!";
    const struct
    {
        int upper, lower;
        const char* upperText;
        const char* lowerText;
        std::string refusal;
    } cases[] = {
        {A::kVoltUpper, A::kVoltLower, "220", "230", volt},
        {A::kVoltUpper, A::kVoltLower, "230", "230", volt},
        {A::kVoltUpper, A::kVoltLower, "230.001", "230.009", volt}, // equal once scaled
        {A::kVoltUpper, A::kVoltLower, "0", "230", ""},
        {A::kVoltUpper, A::kVoltLower, "230", "0", ""},
        {A::kVoltUpper, A::kVoltLower, "230.01", "230", ""},
        {A::kCurrUpper, A::kCurrLower, "100", "100", curr},
        {A::kCurrUpper, A::kCurrLower, "100", "100.1", curr},
        {A::kCurrUpper, A::kCurrLower, "6553.6", "6553.5", ""}, // differ only in the high word
        {A::kCurrUpper, A::kCurrLower, "0", "60000", ""},
        {A::kFreqUpper, A::kFreqLower, "50", "50", freq},
        {A::kFreqUpper, A::kFreqLower, "50", "60", freq},
        {A::kFreqUpper, A::kFreqLower, "60", "50", ""},
    };
    // The pair check compares scaled register values. 230.001 and 230.009 both become 23000, so
    // they count as equal. 6553.6 A against 6553.5 A is 65536 against 65535 tenths, whose low
    // words are 0 and 0xFFFF, so the whole 32-bit value must be compared. A 0 on either side turns
    // that alarm off and skips the comparison.
    const A codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upperText) + " > " + c.lowerText);
        FieldValues in = Zeros();
        in[static_cast<std::size_t>(c.upper)].text = c.upperText;
        in[static_cast<std::size_t>(c.lower)].text = c.lowerText;
        const SetOutcome outcome = codec.Validate(in, {});
        if (c.refusal.empty()) {
            EXPECT_EQ(outcome.status, SetOutcome::Write) << outcome.refusal.text;
        } else {
            ASSERT_EQ(outcome.status, SetOutcome::Refused);
            EXPECT_EQ(outcome.refusal.text, c.refusal);
        }
    }
}

TEST(AlarmParamCodec, TheFirstFailingStepWins)
{
    const A codec;
    FieldValues in = Zeros();
    // Both the voltage upper value and the current upper delay are bad; the refusal names the
    // voltage field.
    in[A::kVoltUpper].text = "500";
    in[A::kCurrUpperDelay].text = "121";
    EXPECT_EQ(codec.Validate(in, {}).refusal.text,
              "Value of Voltage Upper limit setting range 110.00V ~ 400.00V!");

    in = Zeros();
    in[A::kVoltUpper].text = "220";
    in[A::kVoltLower].text = "230";
    // 70000 A is outside the current range, but the voltage pair is checked before the current
    // rows, so the pair refusal comes out.
    in[A::kCurrUpper].text = "70000";
    EXPECT_EQ(codec.Validate(in, {}).refusal.text,
              "Value of Voltage Upper limit should > Value of Voltage Lower limit!");

    in = Zeros();
    in[A::kPowerUpperDelay].text = "121";
    // The phase-loss position is outside its list too, yet the delay refusal comes out, so list
    // positions are checked after every text.
    in[A::kPhaseLoss].pos = -1;
    EXPECT_EQ(codec.Validate(in, {}).refusal.text,
              "Delay time of Power Upper limit setting range 0s ~ 120s!");
}

// "abc" in a limit or delay would read 0, and a limit of 0 switches that alarm off.
TEST(AlarmParamCodec, TextThatIsNotANumberIsRefusedInEveryCell)
{
    const A codec;
    // The text fields are taken as the indices kVoltUpper to kPowerUpperDelay; the write test
    // shows them as the first fourteen fields, ahead of the two switches.
    for (int field = A::kVoltUpper; field <= A::kPowerUpperDelay; ++field) {
        // " V" is a unit with nothing before it, and "-" and "." are number characters with no
        // digits.
        for (const char* text : {"abc", "-", ".", " V"}) {
            SCOPED_TRACE(testing::Message() << field << " " << text);
            FieldValues in = Zeros();
            in[static_cast<std::size_t>(field)].text = text;
            const SetOutcome outcome = codec.Validate(in, {});
            ASSERT_EQ(outcome.status, SetOutcome::Refused);
            EXPECT_EQ(outcome.refusal.text, std::string("\"") + text + "\" is not a number!");
            EXPECT_EQ(outcome.refusal.caption, "Warning");
            EXPECT_EQ(outcome.refusal.icon, Refusal::Exclamation);
        }
    }
    // A bad cell earlier in the order wins.
    FieldValues in = Zeros();
    in[A::kVoltUpper].text = "500";
    in[A::kFreqLower].text = "abc";
    EXPECT_EQ(codec.Validate(in, {}).refusal.text,
              "Value of Voltage Upper limit setting range 110.00V ~ 400.00V!");
}

TEST(AlarmParamCodec, WritesTheWholeBlockInRegisterOrder)
{
    const A codec;
    // The fields pair each value with its delay, row by row, and the two switch positions come
    // last; the two empty texts carry only positions.
    const FieldValues in = {{"400V", -1},  {"1s", -1},  {"110", -1},  {"2", -1},
                            {"60000", -1}, {"3", -1},   {"1.5A", -1}, {"4", -1},
                            {"65", -1},    {"5", -1},   {"45.5", -1}, {"6", -1},
                            {"0.1", -1},   {"120", -1}, {"", 1},      {"", 1}};
    const SetOutcome outcome = codec.Validate(in, {});
    ASSERT_EQ(outcome.status, SetOutcome::Write) << outcome.refusal.text;
    EXPECT_EQ(outcome.write.start, 220);
    // Current and power take two registers each, in tenths, low word first. 60000 A is 600000 =
    // 0x927C0, giving 0x27C0 then 0x0009; 1.5 A gives 15, 0 and 0.1 kW gives 1, 0. Voltage and
    // frequency are in hundredths (400 V is 40000, 45.5 Hz is 4550), and delays are whole seconds.
    const std::vector<int> expected = {40000, 1, 11000, 2, 0x27C0, 0x0009, 3,   15, 0, 4,
                                       6500,  5, 4550,  6, 1,      0,      120, 1,  1};
    EXPECT_EQ(outcome.write.values, expected);
}

TEST(AlarmParamCodec, SwitchPositionsMustBeInTheirLists)
{
    const A codec;
    const struct
    {
        int phaseLoss, di1Off;
        std::string refusal;
    } cases[] = {
        {1, 0, ""},
        {0, 1, ""},
        {-1, 0, "Please choose Voltage Phase lose from the list!"},
        {2, 0, "Please choose Voltage Phase lose from the list!"},
        {0, -1, "Please choose DI1 OFF from the list!"},
        {0, 65535, "Please choose DI1 OFF from the list!"},
    };
    // Only positions 0 and 1 are in each list; -1, 2 and 65535 fall outside.
    for (const auto& c : cases) {
        FieldValues in = Zeros();
        in[A::kPhaseLoss].pos = c.phaseLoss;
        in[A::kDi1Off].pos = c.di1Off;
        const SetOutcome outcome = codec.Validate(in, {});
        if (c.refusal.empty()) {
            ASSERT_EQ(outcome.status, SetOutcome::Write);
            // Registers 17 and 18 take the list positions as they are, with no mapping.
            EXPECT_EQ(outcome.write.values[17], c.phaseLoss);
            EXPECT_EQ(outcome.write.values[18], c.di1Off);
        } else {
            ASSERT_EQ(outcome.status, SetOutcome::Refused);
            EXPECT_EQ(outcome.refusal.text, c.refusal);
        }
    }
}

TEST(AlarmParamCodec, DecodesTextsAndPositionsAsRead)
{
    const A codec;
    // Delay register 3 holds 65535, which shows as -1s, so delays decode as signed 16-bit values.
    // Current lower holds 0xFFFF, 0xFFFF, which shows as 429496729.5A, so the 32-bit tenths decode
    // unsigned.
    const std::vector<int> regs = {22000, 5, 11000, 65535, 0x27C0, 0x0009, 3,   0xFFFF, 0xFFFF, 0,
                                   5000,  1, 4500,  2,     1,      0,      120, 2,      1};
    const FieldValues v = codec.Decode(regs);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(A::kFieldCount));
    const char* texts[] = {"220.00V", "5s",           "110.00V", "-1s",     "60000.0A",
                           "3s",      "429496729.5A", "0s",      "50.00Hz", "1s",
                           "45.00Hz", "2s",           "0.1kW",   "120s"};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(v[static_cast<std::size_t>(i)].text, texts[i]) << i;
    // Position 2 is kept as read although the list has two items, and ComboText gives it a text of
    // its own.
    EXPECT_EQ(v[A::kPhaseLoss].pos, 2);
    EXPECT_EQ(ComboText(codec.Layout().fields[A::kPhaseLoss].options, 2), "数据有误");
    EXPECT_EQ(v[A::kDi1Off].pos, 1);
    EXPECT_EQ(ComboText(codec.Layout().fields[A::kDi1Off].options, 1), "ON");
    // A block one register short decodes to an empty vector.
    EXPECT_TRUE(codec.Decode(std::vector<int>(18, 0)).empty());
}

// The form fills its setting cells from a read; Set with nothing changed must write back
// exactly what the meter holds, including values such as 128.14 V or 64.07 Hz whose
// decimal text has no exact binary form.
TEST(AlarmParamCodec, UntouchedSettingsWriteBackWhatWasRead)
{
    const A codec;
    const std::vector<std::vector<int>> reads = {
        {12814, 1, 11000, 2, 15, 0, 3, 11, 0, 4, 6407, 5, 4510, 6, 3, 0, 7, 1, 0},
        {39999, 120, 0, 0, 0x27BF, 0x0009, 0, 0, 0, 0, 6499, 0, 4501, 0, 0x1A7F, 6, 0, 0, 1},
        {12345, 0, 11111, 0, 12345, 0, 0, 12344, 0, 0, 5999, 0, 5001, 0, 99, 0, 0, 1, 1},
    };
    // The second read holds current upper 0x0009:0x27BF = 599999 tenths (59999.9 A), a current
    // lower of 0 (off) and power 0x0006:0x1A7F = 399999 tenths (39999.9 kW). Each value must pass
    // through Decode's text and Validate's parse without moving by one.
    for (const auto& regs : reads) {
        const SetOutcome outcome = codec.Validate(codec.Decode(regs), {});
        ASSERT_EQ(outcome.status, SetOutcome::Write) << outcome.refusal.text;
        EXPECT_EQ(outcome.write.values, regs);
    }
}
