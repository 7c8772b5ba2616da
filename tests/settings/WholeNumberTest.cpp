/*
 * Checks WholeNumber::Read, the strict reader for typed values. The whole text must be one number,
 * optionally followed by the field's unit in any case, with spaces allowed around. The result is a
 * Status (Ok, Empty, NotANumber or NotWhole) plus the value. RefusalMessage turns that status into
 * English or Chinese text.
 */
#include "settings/WholeNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace WholeNumber;

TEST(WholeNumber, ReadsTheWholeTextOrRefusesIt)
{
    const struct
    {
        const char* text;
        Shape shape;
        const char* unit;
        Status status;
        // Value is compared only for Ok readings.
        double value;
    } cases[] = {
        {"230", Shape::Real, "", Status::Ok, 230},
        {"  220.5  ", Shape::Real, "", Status::Ok, 220.5},
        {"220.5V", Shape::Real, "V", Status::Ok, 220.5},
        {"220.5 v", Shape::Real, "V", Status::Ok, 220.5},
        {"12 kWh", Shape::Real, "kWh", Status::Ok, 12},
        {".5", Shape::Real, "", Status::Ok, 0.5},
        {"5.", Shape::Real, "", Status::Ok, 5},
        {"+2.2e2", Shape::Real, "", Status::Ok, 220},
        {"-1", Shape::Real, "", Status::Ok, -1},
        {"1e-400", Shape::Real, "", Status::Ok, 0},
        {"2000", Shape::Whole, "", Status::Ok, 2000},
        {"-7", Shape::Whole, "", Status::Ok, -7},
        {"007", Shape::Whole, "", Status::Ok, 7},
        {"120S", Shape::Whole, "S", Status::Ok, 120},
        // Empty.
        {"", Shape::Whole, "", Status::Empty, 0},
        {" \t ", Shape::Real, "V", Status::Empty, 0},
        // Not numbers: trailing garbage, comma decimal, hex, words, a unit alone, another unit.
        {"12abc", Shape::Whole, "", Status::NotANumber, 0},
        {"5abc", Shape::Real, "", Status::NotANumber, 0},
        {"230,5", Shape::Real, "V", Status::NotANumber, 0},
        {"0x10", Shape::Whole, "", Status::NotANumber, 0},
        {"-0x-dc", Shape::Real, "", Status::NotANumber, 0},
        {"nan", Shape::Real, "", Status::NotANumber, 0},
        {"inf", Shape::Real, "", Status::NotANumber, 0},
        {"-Infinity", Shape::Real, "", Status::NotANumber, 0},
        {"1e309", Shape::Real, "", Status::NotANumber, 0},
        {"5=6", Shape::Whole, "", Status::NotANumber, 0},
        {"V", Shape::Real, "V", Status::NotANumber, 0},
        {"220A", Shape::Real, "V", Status::NotANumber, 0},
        {"2 2", Shape::Whole, "", Status::NotANumber, 0},
        {"+-5", Shape::Whole, "", Status::NotANumber, 0},
        {".", Shape::Real, "", Status::NotANumber, 0},
        {"1e", Shape::Real, "", Status::NotANumber, 0},
        {"-", Shape::Whole, "", Status::NotANumber, 0},
        // Whole fields refuse fractions and exponents.
        {"5.9", Shape::Whole, "", Status::NotWhole, 0},
        {"2e3", Shape::Whole, "", Status::NotWhole, 0},
        {"5.", Shape::Whole, "", Status::NotWhole, 0},
    };
    for (const auto& c : cases) {
        const Reading r = Read(c.text, c.shape, c.unit);
        EXPECT_EQ(r.status, c.status) << '"' << c.text << '"';
        if (c.status == Status::Ok) {
            // EXPECT_DOUBLE_EQ allows a few ulps, since a decimal text seldom maps exactly to a
            // double.
            EXPECT_DOUBLE_EQ(r.value, c.value) << '"' << c.text << '"';
        }
    }
}

// Beyond the range of double: too small reads 0, too large is no number, whether the
// exponent or the digits say so.
TEST(WholeNumber, RealsBeyondDoubleByTheirDigits)
{
    // tiny is 1e-401 and huge is 1e400, written out in digits. Read must combine digits and
    // exponent: tiny e400 is 0.1 (Ok), tiny e800 is 1e399 (refused), huge e-400 is 1 (Ok).
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string huge = "1" + std::string(400, '0');
    const struct
    {
        std::string text;
        Status status;
    } cases[] = {
        {tiny, Status::Ok},
        {"-" + tiny + "e-5", Status::Ok},
        {tiny + "e400", Status::Ok},
        {tiny + "e800", Status::NotANumber},
        {huge, Status::NotANumber},
        {huge + "e-400", Status::Ok},
        {huge + "e-800", Status::Ok},
        {"1e-99999999999999999999", Status::Ok},
        {"1e99999999999999999999", Status::NotANumber},
        {"0e99999999999999999999", Status::Ok},
    };
    for (const auto& c : cases) {
        const Reading r = Read(c.text, Shape::Real);
        EXPECT_EQ(r.status, c.status) << c.text.substr(0, 30);
        // Refusals also leave a finite value, so no infinity or NaN leaks out.
        EXPECT_TRUE(std::isfinite(r.value));
    }
    EXPECT_EQ(Read(tiny, Shape::Real).value, 0.0);
    EXPECT_DOUBLE_EQ(Read(huge + "e-400", Shape::Real).value, 1.0);
}

TEST(WholeNumber, WholeNumbersBeyondLongLongSaturateForTheRangeCheck)
{
    // Saturating at the long long limits keeps an oversized entry above any range limit, so the
    // range check refuses it.
    EXPECT_EQ(Read("99999999999999999999", Shape::Whole).whole, LLONG_MAX);
    EXPECT_EQ(Read("-99999999999999999999", Shape::Whole).whole, LLONG_MIN);
    // A value past 32 bits is kept exact, not reduced.
    EXPECT_EQ(Read("4294967297", Shape::Whole).whole, 4294967297LL);
}

TEST(WholeNumber, RefusalsInBothLanguages)
{
    const Reading bad = Read("12abc", Shape::Whole);
    EXPECT_EQ(RefusalMessage(bad, "12abc"), "\"12abc\" is not a number!");
    // The Chinese messages quote the text with curly quotes.
    EXPECT_EQ(RefusalMessage(bad, "12abc", Language::Chinese), "“12abc”不是数字!");
    const Reading empty = Read("", Shape::Real);
    EXPECT_EQ(RefusalMessage(empty, ""), "Please enter a number!");
    EXPECT_EQ(RefusalMessage(empty, "", Language::Chinese), "请输入数值!");
    const Reading fraction = Read("5.9", Shape::Whole);
    EXPECT_EQ(RefusalMessage(fraction, "5.9"), "\"5.9\" is not a whole number!");
    EXPECT_EQ(RefusalMessage(fraction, "5.9", Language::Chinese), "“5.9”不是整数!");
    // An Ok reading yields an empty message, which callers can treat as "nothing to refuse".
    EXPECT_EQ(RefusalMessage(Read("5", Shape::Whole), "5"), "");
}
