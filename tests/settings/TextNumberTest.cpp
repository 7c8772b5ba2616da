/*
 * Checks the C-style number helpers. LeadingInt and LeadingDouble read the longest numeric prefix
 * and give 0 when there is none. ScaleTruncate turns a typed decimal into register units.
 * FormatFixed and Signed16Text give printf-style text. ReadsAsNumber agrees with strtod.
 */
#include "settings/TextNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

using namespace TextNumber;

TEST(TextNumber, LeadingIntReadsLikeAtoiWithoutWrapping)
{
    const struct
    {
        const char* text;
        long long value;
    } cases[] = {
        {"12abc", 12},
        {"120s", 120},
        {"", 0},
        {"abc", 0},
        {"  \t\n7", 7},
        {"+5", 5},
        {"-1", -1},
        {"- 5", 0},
        {"+-5", 0},
        {"3.9", 3},
        {"1e4", 1},
        {"0010", 10},
        // atoi would wrap these into a small int that passes a range check.
        {"4294967297", 4294967297LL},
        {"99999999999999999999", LLONG_MAX},
        {"-99999999999999999999", LLONG_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextNumber, LeadingDoubleReadsLikeAtof)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"220.5V", 220.5}, {"120s", 120},   {"", 0},        {"abc", 0},       {"  .5", 0.5},
        {"-5", -5},        {"+0.1kW", 0.1}, {"1e2x", 100},  {"1.5e-1", 0.15}, {"0x6E", 110},
        {"0x", 0},         {"0xg", 0},      {"1e999", inf}, {"-1e999", -inf}, {"1e-999", 0},
        {"inf", inf},      {"220,5", 220},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDouble(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isnan(LeadingDouble("nan")));
}

TEST(TextNumber, ScaleTruncatesTowardZeroAtTheRegisterResolution)
{
    const struct
    {
        double x;
        int scale;
        long long value;
    } cases[] = {
        {220.009, 100, 22000},
        {0.1, 10, 1},
        {60000, 10, 600000},
        {123.456, 10, 1234},
        {-0.0, 100, 0},
        {-1.25, 10, -12},
        // Typed decimals whose binary product lands just below the whole number.
        {128.14, 100, 12814},
        {64.07, 100, 6407},
        {0.29, 100, 29},
        {1.15, 100, 115},
        {4.35, 100, 435},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleTruncate(c.x, c.scale), c.value) << c.x << " x " << c.scale;
    // NaN gives 0 rather than an undefined conversion.
    EXPECT_EQ(ScaleTruncate(std::nan(""), 100), 0);
}

TEST(TextNumber, FormatsLikePrintf)
{
    EXPECT_EQ(FormatFixed(22000 * 0.01, 2), "220.00");
    EXPECT_EQ(FormatFixed(600000 * 0.1, 1), "60000.0");
    EXPECT_EQ(FormatFixed(4294967295.0 * 0.1, 1), "429496729.5");
    // The 16-bit register is read as two's complement: 65535 shows as -1 and 32768 as -32768.
    EXPECT_EQ(Signed16Text(65535), "-1");
    EXPECT_EQ(Signed16Text(32768), "-32768");
    EXPECT_EQ(Signed16Text(120), "120");
}

// A text is a number when the C library's strtod reads something from it; a blank one reads 0
// and is accepted as well.
TEST(TextNumber, ReadsAsNumberAgreesWithStrtod)
{
    const char* texts[] = {"abc",  "-",   ".",   "+",   " ",    "",     "  12abc",  "2.5",
                           ".5",   "-.5", "-x",  "inf", "-INF", "nan",  "infinity", "in",
                           "0x1A", "0x",  "1e5", "e5",  "\t7",  "V220", "+-1",      ". 5"};
    // The expected answer comes from strtod itself, so ".", "-" and "+" are refused while "inf"
    // and "nan" count as numbers.
    for (const char* text : texts) {
        char* end = nullptr;
        std::strtod(text, &end);
        const bool blank =
            std::string_view(text).find_first_not_of(" \t") == std::string_view::npos;
        EXPECT_EQ(ReadsAsNumber(text), end != text || blank) << '"' << text << '"';
    }
    EXPECT_EQ(NotANumberMessage("abc"), "\"abc\" is not a number!");
}
