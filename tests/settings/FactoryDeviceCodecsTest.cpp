// The factory device settings as tables: system configuration, energy presets, serial number,
// version words and the restore commands.
#include "factory/FactoryOutcome.h"
#include "settings/EnergyPresetCodec.h"
#include "settings/MeterInfoCodec.h"
#include "settings/SystemConfigCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks an outcome against an expected refusal text, or against a write when text is empty.
void ExpectOutcome(const SetOutcome& outcome, const std::string& refusal, int start,
                   const std::vector<int>& values)
{
    if (refusal.empty()) {
        ASSERT_EQ(outcome.status, SetOutcome::Write) << outcome.refusal.text;
        EXPECT_EQ(outcome.write.start, start);
        EXPECT_EQ(outcome.write.values, values);
        return;
    }
    ASSERT_EQ(outcome.status, SetOutcome::Refused);
    EXPECT_EQ(outcome.refusal.text, refusal);
    // These factory codecs refuse with the Chinese caption, not the English Warning used by the
    // other settings codecs.
    EXPECT_EQ(outcome.refusal.caption, "警告");
    EXPECT_EQ(outcome.refusal.icon, Refusal::Exclamation);
}

// Each energy row has its own limit text, so the text shows which row stopped the write.
const std::string kRow1 = "输入有功电度必须小于9999999.9";
const std::string kRow2 = "输出有功电度必须小于9999999.9";
const std::string kRow3 = "输入无功电度必须小于9999999.9";
const std::string kRow4 = "输出无功电度必须小于9999999.9";

} // namespace

TEST(SystemConfigCodec, DecodesBitZeroOfClassAndRelay)
{
    const struct
    {
        std::vector<int> regs;
        int currentClass;
        bool relay;
    } cases[] = {
        {{0, 0}, 0, false}, {{1, 1}, 1, true}, {{0xFFFE, 0xFFFF}, 0, true}, {{3, 2}, 1, false}};
    // Only bit 0 of each register counts: 0xFFFE has bit 0 clear, giving class 0, and 0xFFFF turns
    // the relay on; 3 and 2 give class 1 with the relay off.
    for (const auto& c : cases) {
        const auto config = DecodeSystemConfig(c.regs);
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->currentClass, c.currentClass);
        EXPECT_EQ(config->relay, c.relay);
    }
    // A single register is one short, so decoding yields no value.
    EXPECT_FALSE(DecodeSystemConfig(std::vector<int>{1}).has_value());
}

TEST(SystemConfigCodec, WritesKeyClassRelayAndRefusesNoClass)
{
    const std::string none = "请选择电流等级!";
    const struct
    {
        const char* shown;
        bool relay;
        std::string refusal;
        std::vector<int> values;
    } cases[] = {
        {"5A", false, "", {52, 0, 0}},   {"1A", true, "", {52, 1, 1}},
        {" 1a ", false, "", {52, 1, 0}}, {"", true, none, {}},
        {"2A", false, none, {}},         {"5", false, none, {}},
    };
    // CurrentClassPosition maps the shown text to a list position, trimming blanks and ignoring
    // case ("5A" gives 0, "1A" and " 1a " give 1). Any other text gives a position that
    // SystemConfigWrite refuses. An accepted write at 1033 is the key word 52, then the class
    // position and the relay flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ExpectOutcome(SystemConfigWrite(CurrentClassPosition(c.shown), c.relay), c.refusal, 1033,
                      c.values);
    }
    // Positions outside 0 and 1 are refused directly.
    ExpectOutcome(SystemConfigWrite(-1, false), none, 0, {});
    ExpectOutcome(SystemConfigWrite(2, false), none, 0, {});
}

TEST(EnergyPresetCodec, CountersAreUnsignedLowWordFirstInTenths)
{
    // 0xD687 + 0x0012 * 65536 = 54919 + 1179648 = 1234567 tenths, which shows as 123456.7. Two
    // 0xFFFF words read as 4294967295 tenths, not as -1.
    EXPECT_EQ(EnergyCounterTexts(std::vector<int>{0xD687, 0x0012, 0, 0, 0xFFFF, 0xFFFF, 1, 0}),
              (std::vector<std::string>{"123456.7", "0.0", "429496729.5", "0.1"}));
    // Seven registers, one short of four counters, give no texts.
    EXPECT_TRUE(EnergyCounterTexts(std::vector<int>(7, 0)).empty());
}

TEST(EnergyPresetCodec, ChecksRowsTopToBottomAndWritesTenthsTruncated)
{
    const struct
    {
        std::vector<std::string> settings;
        std::string refusal;
        std::vector<int> values;
    } cases[] = {
        // The largest preset: 99999999 = 0x05F5E0FF.
        {{"9999999.9", "0", "100.0", "1.29"}, "", {0xE0FF, 0x05F5, 0, 0, 1000, 0, 12, 0}},
        // The row's own unit and blanks around the number.
        {{"12.5kWh", " 0 ", " 7 kVarh", "0.05"}, "", {125, 0, 0, 0, 70, 0, 0, 0}},
        // Nothing else is read as a number, and nothing empty as 0.
        {{"1", "", "1", "1"}, "请输入数值!", {}},
        {{"12abc", "1", "1", "1"}, "“12abc”不是数字!", {}},
        {{"1", "1", "7kWh", "1"}, "“7kWh”不是数字!", {}},
        {{"1", "220,5", "1", "1"}, "“220,5”不是数字!", {}},
        {{"10000000", "1", "1", "1"}, kRow1, {}},
        {{"1", "-1", "1", "1"}, kRow2, {}},
        {{"1", "1", "9999999.95", "1"}, kRow3, {}},
        {{"1", "1", "1", "-0.01"}, kRow4, {}},
        // Row 3 stops the write before row 4 is looked at.
        {{"1", "1", "1e9", "-5"}, kRow3, {}},
        {{"1", "1", "nan", "1"}, "“nan”不是数字!", {}},
        {{"inf", "1", "1", "1"}, "“inf”不是数字!", {}},
        // A text that is not a number at all.
        {{"1", "abc", "-5", "1"}, "“abc”不是数字!", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings[0] + " " + c.settings[1] + " " + c.settings[2] + " " +
                     c.settings[3]);
        // Each setting is scaled to tenths and cut, not rounded (1.29 gives 12, 0.05 gives 0),
        // then split low word first into the eight registers at 253. A value above 9999999.9 is
        // refused even where cutting would bring it back, as 9999999.95 shows. Negatives and 1e9
        // get the same row limit text. Only the row's own unit is accepted: kWh on the first two
        // rows and kVarh on the last two.
        ExpectOutcome(EnergyPresetWrite(c.settings), c.refusal, 253, c.values);
    }
}

TEST(EnergyPresetCodec, GridHasTheFourRowsWithDefaults)
{
    const GridLayout& layout = EnergyPresetLayout();
    EXPECT_EQ(layout.title, "写电度");
    EXPECT_EQ(layout.headers, (std::vector<std::string>{"项目", "当前值", "设定值"}));
    EXPECT_EQ(layout.rowLabels,
              (std::vector<std::string>{"输入有功电度(kWh)", "输出有功电度(kWh)",
                                        "输入无功电度(kVarh)", "输出无功电度(kVarh)"}));
    ASSERT_EQ(layout.fields.size(), 4u);
    // Every row starts from the same default preset text.
    for (const SettingField& field : layout.fields) {
        EXPECT_EQ(field.kind, CellKind::Text);
        EXPECT_EQ(field.defaultText, "100.0");
    }
}

TEST(MeterInfoCodec, SerialAndVersionTexts)
{
    const struct
    {
        std::vector<int> regs;
        const char* text;
    } serials[] = {
        {{0x1170, 0x0001}, "Sn70000"}, {{0x614D, 0x040E}, "Sn68051277"},    {{0, 0}, "Sn0"},
        {{0xFFFF, 0xFFFF}, "Sn-1"},    {{0x0000, 0x8000}, "Sn-2147483648"},
    };
    // The serial is low word + high word * 65536, read as a signed 32-bit value: 0x040E614D is
    // 68051277, 0xFFFFFFFF is -1 and 0x80000000 is the most negative value.
    for (const auto& s : serials)
        EXPECT_EQ(SerialText(s.regs), s.text);
    // One register gives an empty text.
    EXPECT_EQ(SerialText(std::vector<int>{1}), "");

    const struct
    {
        int word;
        const char* text;
    } versions[] = {
        {0x2A05, "V2.10.5"}, {0x1203, "V1.2.3"}, {0x0000, "V0.0.0"}, {0xFFFF, "V15.15.255"}};
    // The version word splits into high nibble, next nibble and low byte: 0x2A05 gives 2, 10 and
    // 5, and 0xFFFF gives 15, 15 and 255.
    for (const auto& v : versions)
        EXPECT_EQ(VersionText(v.word), v.text);
}

TEST(MeterInfoCodec, SerialWriteIsKeyedLowWordFirst)
{
    const std::string range = "序列号必须在0~2147483647之间!";
    const struct
    {
        const char* text;
        std::string refusal;
        std::vector<int> values;
    } cases[] = {
        {"70000", "", {52, 0x1170, 0x0001}},
        {"52", "", {52, 52, 0}},
        {" 0 ", "", {52, 0, 0}},
        // The largest serial number the form shows back as typed.
        {"2147483647", "", {52, 0xFFFF, 0x7FFF}},
        {"2147483648", range, {}},
        {"4294967295", range, {}},
        {"", "请输入数值!", {}},
        {"12abc", "“12abc”不是数字!", {}},
        {"68.5", "“68.5”不是整数!", {}},
        {"99999999999999999999", range, {}},
        {"-1", range, {}},
        {"x1", "“x1”不是数字!", {}},
    };
    // Serials from 0 to 2147483647, the signed 32-bit maximum, are written at 9000 as key 52, then
    // the low and high words. 2147483648 and above, and negatives, get the range text, and "68.5"
    // is refused as not whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectOutcome(SerialWrite(c.text), c.refusal, 9000, c.values);
    }
    // krv68ctl's texts are English.
    EXPECT_EQ(SerialWrite("x1", WholeNumber::Language::English).refusal.text,
              "\"x1\" is not a number!");
}

TEST(MeterInfoCodec, RestoreCommandsAreKeyed888)
{
    // Each restore command is the key 52 followed by 888, written at that command's own register.
    for (int reg : {kRestoreUserParamsRegister, kRestoreDefaultCoefRegister}) {
        const RegisterWrite write = RestoreCommandWrite(reg);
        EXPECT_EQ(write.start, reg);
        EXPECT_EQ(write.values, (std::vector<int>{52, 888}));
    }
    EXPECT_EQ(kRestoreUserParamsRegister, 9002);
    EXPECT_EQ(kRestoreDefaultCoefRegister, 9003);
}

TEST(FactoryOutcome, KeyedWriteIsConfirmedOnlyByItsDataReadBack)
{
    // The key is not expected back: the read-back of the two data registers must equal 1 and 0.
    const RegisterWrite write{1033, {52, 1, 0}};
    EXPECT_TRUE(KeyedWriteConfirmed(write, std::vector<int>{1, 0}));
    // 0x10001 is accepted, so only the low 16 bits of each read-back register are compared.
    EXPECT_TRUE(KeyedWriteConfirmed(write, std::vector<int>{0x10001, 0}));
    EXPECT_FALSE(KeyedWriteConfirmed(write, std::vector<int>{0, 0}));
    EXPECT_FALSE(KeyedWriteConfirmed(write, std::vector<int>{1, 1}));
    // A short read-back is not confirmed, and neither is an empty write with an empty read-back.
    EXPECT_FALSE(KeyedWriteConfirmed(write, std::vector<int>{1}));
    EXPECT_FALSE(KeyedWriteConfirmed(RegisterWrite{}, std::vector<int>{}));
    EXPECT_EQ(WriteFailedRefusal().text, "写入失败!");
    EXPECT_EQ(WriteFailedRefusal().caption, "警告");
    // A failed write is refused with the Stop icon rather than Exclamation.
    EXPECT_EQ(WriteFailedRefusal().icon, Refusal::Stop);
}
