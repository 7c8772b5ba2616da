// The workbench's arithmetic as tables: expected values at a test point, meter texts, verdicts
// on the texts as displayed, new gains and phase factors, and the blocks written.
#include "factory/CalibrationCodec.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Calib;

namespace {

// A measurement block with every phase alike (registers as the meter sends them).
std::vector<int> Block(int volts, int lineVolts, int amps, int watts, int vars, int pf, int hz)
{
    // Indices 0 to 8 hold the phase voltages, line voltages and currents, 9 to 14 stay zero, then
    // watts at 15, vars at 18, power factors at 21 and frequency at 24; signed values are masked
    // to 16 bits, so -1 becomes 65535.
    std::vector<int> r(25, 0);
    for (int k = 0; k < 3; ++k) {
        r[k] = volts;
        r[3 + k] = lineVolts;
        r[6 + k] = amps;
        r[15 + k] = watts & 0xFFFF;
        r[18 + k] = vars & 0xFFFF;
        r[21 + k] = pf & 0xFFFF;
    }
    r[24] = hz;
    return r;
}

// Averages in the order of the first 15 grid rows: three phase voltages, three line voltages,
// three currents, three active powers and three reactive powers.
std::array<float, 15> Uniform(float u, float ul, float i, float p, float q)
{
    return {u, u, u, ul, ul, ul, i, i, i, p, p, p, q, q, q};
}

} // namespace

TEST(CalibExpected, InitialTestPointAndConfirmedSource)
{
    SourceSettings source;
    // Text indices follow the grid: 0 to 2 phase volts, 3 to 5 line volts, 6 to 8 amps, 9 to 11
    // watts, 12 to 14 vars, 15 to 17 power factor, 18 frequency.
    const auto initial = ExpectedTexts(ExpectedValues(source, TestPoint{}));
    EXPECT_EQ(initial[0], "220.00");
    EXPECT_EQ(initial[3], "381.05");
    EXPECT_EQ(initial[6], "1.0000");
    EXPECT_EQ(initial[9], "220.00");
    // Reactive power at unity is compared as a number, so any spelling of zero passes.
    EXPECT_EQ(std::atof(initial[12].c_str()), 0.0) << initial[12];
    EXPECT_EQ(initial[15], "1.000");
    EXPECT_EQ(initial[18], "50.00");

    // Confirm recomputes the line voltages as 220 × 1.732 = 381.04, while the default source keeps
    // 381.05.
    source.Confirm({220.0f, 220.0f, 220.0f}, {5.0f, 5.0f, 5.0f});
    const auto confirmed = ExpectedTexts(ExpectedValues(source, TestPoint{}));
    EXPECT_EQ(confirmed[3], "381.04");
    EXPECT_EQ(confirmed[5], "381.04");
    EXPECT_EQ(confirmed[0], "220.00");
}

TEST(CalibExpected, StepsAndAngles)
{
    struct Case
    {
        TestPoint point;
        const char* volts;
        const char* amps;
        const char* watts;
        const char* vars;
        const char* pf;
    };
    // With the default 220 V, 5 A source, voltage step 0 gives 44.00 V (20 %) and step 4 264.00 V
    // (120 %); current step 0 gives 0.25 A and step 5 6 A. Capacitive angles flip the sign of
    // reactive power but not the power factor text.
    const Case cases[] = {
        {{0, 0, kAngleUnity}, "44.00", "0.2500", "11.00", nullptr, "1.000"},
        {{4, 5, kAngleUnity}, "264.00", "6.0000", "1584.00", nullptr, "1.000"},
        {{3, 4, kAngle0866L}, "220.00", "5.0000", "952.63", "550.00", "0.866"},
        {{3, 4, kAngle0866C}, "220.00", "5.0000", "952.63", "-550.00", "0.866"},
        {{3, 1, kAngle05L}, "220.00", "1.0000", "110.01", "190.52", "0.500"},
        {{3, 1, kAngle05C}, "220.00", "1.0000", "110.01", "-190.52", "0.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.point.voltageStep << "/" << c.point.currentStep << "/" << c.point.angle);
        const auto t = ExpectedTexts(ExpectedValues(SourceSettings{}, c.point));
        EXPECT_EQ(t[2], c.volts);
        EXPECT_EQ(t[8], c.amps);
        EXPECT_EQ(t[11], c.watts);
        if (c.vars) {
            EXPECT_EQ(t[14], c.vars);
        }
        EXPECT_EQ(t[17], c.pf);
    }
}

TEST(CalibMeter, TextsOfTheMeasurementBlock)
{
    // Units: volts in hundredths (22001 gives "220.01"), current and power factor in thousandths,
    // powers in tenths read as signed 16-bit (65535 from -1 gives "-0.1"), frequency in
    // hundredths.
    const auto t = MeterTexts(Block(22001, 38105, 1000, -1, 1905, 500, 4990));
    EXPECT_EQ(t[0], "220.01");
    EXPECT_EQ(t[5], "381.05");
    EXPECT_EQ(t[8], "1.000");
    EXPECT_EQ(t[9], "-0.1");
    EXPECT_EQ(t[14], "190.5");
    EXPECT_EQ(t[17], "0.500");
    EXPECT_EQ(t[18], "49.90");
    // A short block shows nothing.
    EXPECT_EQ(MeterTexts(std::vector<int>(24, 1))[0], "");

    // Zero phase voltages and currents count as no signal even with line voltage, power factor and
    // frequency present, while a current of 0.001 A alone is enough signal.
    EXPECT_TRUE(NoSignal(MeterTexts(Block(0, 38105, 0, 0, 0, 1000, 5000))));
    EXPECT_FALSE(NoSignal(MeterTexts(Block(0, 0, 1, 0, 0, 0, 0))));
}

TEST(CalibVerdict, RowsJudgedOnTheirTexts)
{
    struct Case
    {
        int row;
        const char* meter;
        const char* expected;
        double phaseUI;
        const char* relative;
        const char* reference;
        bool ok;
    };
    // The relative error is (meter − expected) ÷ expected in percent to three places: 0.44 ÷ 220 =
    // 0.200 % passes at the limit, 0.45 ÷ 220 = 0.205 % fails; row 10 allows 0.5 %, so 1.1 ÷ 220 =
    // 0.500 passes and 1.2 ÷ 220 = 0.545 fails.
    const Case cases[] = {
        {1, "220.44", "220.00", 0, "0.200", "", true}, // exactly the allowed error
        {1, "219.56", "220.00", 0, "-0.200", "", true},
        {1, "220.45", "220.00", 0, "0.205", "", false},
        {7, "1.002", "1.0000", 0, "0.200", "", true},
        {10, "221.1", "220.00", 0, "0.500", "", true},
        {10, "221.2", "220.00", 0, "0.545", "", false},
        {16, "0.998", "1.000", 0, "-0.200", "", true},
        // Expected 0 on a voltage row: no finite error, NG.
        {1, "1.00", "0.00", 0, "inf", "", false},
        {1, "0.00", "0.00", 0, "nan", "", false},
        // Reactive power expected at 0: judged by the reference error instead.
        {13, "0.0", "0.00", 220, "nan", "0.000", true},
        {13, "1.1", "-0.00", 220, "-inf", "0.500", true},
        {13, "-1.2", "0.00", 220, "-inf", "-0.545", false},
        {13, "1.0", "0.00", 0, "inf", "inf", false},
        // Frequency: within 0.1 Hz whatever its relative error shows.
        {19, "49.90", "50.00", 0, "-0.200", "", true},
        {19, "50.10", "50.00", 0, "0.200", "", true},
        {19, "49.89", "50.00", 0, "-0.220", "", false},
        {19, "50.11", "50.00", 0, "0.220", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "row " << c.row << " " << c.meter << " vs " << c.expected);
        // For a reactive row expected at zero the reference error divides by phaseUI instead, 1.1
        // ÷ 220 = 0.500 %; with a phaseUI of 0 it stays infinite and the row fails.
        const RowVerdict v = JudgeRow(c.row, c.meter, c.expected, c.phaseUI);
        EXPECT_EQ(v.relative, c.relative);
        EXPECT_EQ(v.reference, c.reference);
        EXPECT_EQ(v.ok, c.ok);
    }
}

TEST(CalibVerdict, ReferenceErrorUsesThePhasesDisplayedUI)
{
    std::array<std::string, kQuantities> expected =
        ExpectedTexts(ExpectedValues(SourceSettings{}, TestPoint{}));
    std::array<std::string, kQuantities> meter = expected;
    meter[12] = "1.1"; // A: 0.5 % of 220 V × 1 A
    meter[13] = "1.2";
    meter[14] = "0.0";
    const auto v = JudgeRows(meter, expected);
    EXPECT_EQ(v[12].reference, "0.500");
    EXPECT_TRUE(v[12].ok);
    EXPECT_FALSE(v[13].ok);
    EXPECT_TRUE(v[14].ok);
    EXPECT_EQ(v[9].reference, "");
}

TEST(CalibGain, NewCoefficients)
{
    const RowValues expected = ExpectedValues(SourceSettings{}, TestPoint{});
    std::vector<int> coefs(21, 0);
    // The coefficient block read from the meter has 21 registers, with the gains first.
    std::copy(kDefaultGains.begin(), kDefaultGains.end(), coefs.begin());
    coefs[9] = 1234;

    // Averages equal to the expected values: every gain written back unchanged, c9 as read.
    const GainResult same = NewGains(coefs, Uniform(220, 381.05f, 1, 220, 0), expected);
    ASSERT_EQ(same.verdict, CalibVerdict::Ok);
    std::array<int, kGainCount> unchanged = kDefaultGains;
    unchanged[9] = 1234;
    EXPECT_EQ(same.gains, unchanged);

    // 5 % high: 18500 ÷ 1.05 = 17619.05.
    const GainResult high = NewGains(coefs, Uniform(231, 381.05f, 1, 220, 0), expected);
    ASSERT_EQ(high.verdict, CalibVerdict::Ok);
    // A gain is scaled by expected ÷ average, 18500 × 220 ÷ 231; the line voltages read as
    // expected, so their 15400 stays.
    EXPECT_EQ(high.gains[0], 17619);
    EXPECT_EQ(high.gains[3], 15400);

    struct Refusal
    {
        const char* what;
        std::array<float, 15> averages;
        int c0;
        CalibVerdict verdict;
    };
    // A new gain above 65535 (40000 × 220 ÷ 110 = 80000), a zero average or NaN is invalid data; a
    // reading 11 % low, or one matching a different point, is implausible.
    const Refusal refusals[] = {
        {"zero average", Uniform(0, 381.05f, 1, 220, 0), 18500, CalibVerdict::InvalidData},
        {"not a number", Uniform(NAN, 381.05f, 1, 220, 0), 18500, CalibVerdict::InvalidData},
        {"beyond 65535", Uniform(110, 381.05f, 1, 220, 0), 40000, CalibVerdict::InvalidData},
        {"source at 5 A, 1 A expected", Uniform(220, 381.05f, 5, 1100, 0), 18500,
         CalibVerdict::Implausible},
        {"11 % low", Uniform(195.8f, 381.05f, 1, 220, 0), 18500, CalibVerdict::Implausible},
        // The bench set wrong: what the meter reads against what the run expects.
        {"source at 100 % for an 80 % step", Uniform(275, 476.3f, 1, 275, 0), 18500,
         CalibVerdict::Implausible},
        {"source at 100 % for a 120 % step", Uniform(183.3f, 317.5f, 1, 183.3f, 0), 18500,
         CalibVerdict::Implausible},
        {"source at 0.866L", Uniform(220, 381.05f, 1, 190.5f, 110), 18500,
         CalibVerdict::Implausible},
        {"line voltages alone off", Uniform(220, 340, 1, 220, 0), 18500, CalibVerdict::Implausible},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Only c0 changes per case; the other coefficients keep the defaults and c9 stays 1234.
        coefs[0] = r.c0;
        EXPECT_EQ(NewGains(coefs, r.averages, expected).verdict, r.verdict);
    }
    // 9 % low, a meter's own error at its worst, is calibrated.
    coefs[0] = 18500;
    EXPECT_EQ(NewGains(coefs, Uniform(200.2f, 381.05f, 1, 220, 0), expected).verdict,
              CalibVerdict::Ok);
    // A zero expected value (source set to 0 V).
    SourceSettings dead;
    // Confirming 0 V makes the expected voltage zero, so no gain can be derived whatever the
    // averages.
    dead.Confirm({0, 0, 0}, {5, 5, 5});
    EXPECT_EQ(NewGains(coefs, Uniform(220, 381.05f, 1, 220, 0), ExpectedValues(dead, TestPoint{}))
                  .verdict,
              CalibVerdict::InvalidData);
    // A 12-register coefficient block is too short to hold every gain and counts as invalid.
    EXPECT_EQ(
        NewGains(std::vector<int>(12, 18500), Uniform(220, 381.05f, 1, 220, 0), expected).verdict,
        CalibVerdict::InvalidData);
}

TEST(CalibPhase, NewFactors)
{
    const TestPoint at05L{3, 1, kAngle05L};
    const RowValues e = ExpectedValues(SourceSettings{}, at05L);
    const float ep = e[9], eq = e[12];

    // When the averages equal the expected powers, each phase's pair is written as 25000 and 0.
    const PhaseResult neutral = NewPhaseFactors(Uniform(220, 381.05f, 1, ep, eq), e);
    ASSERT_EQ(neutral.verdict, CalibVerdict::Ok);
    EXPECT_EQ(neutral.factors, (std::array<int, 6>{25000, 0, 25000, 0, 25000, 0}));

    // Reactive power 0, active as expected: X = 1, Y = EQ ÷ P.
    RowValues small{};
    small[9] = small[10] = small[11] = 1000.0f;
    small[12] = small[13] = small[14] = 50.0f;
    // X = 1 scales to 25000, and Y = 50 ÷ 1000 = 0.05 scales to 1250.
    const PhaseResult turned = NewPhaseFactors(Uniform(220, 381.05f, 1, 1000, 0), small);
    ASSERT_EQ(turned.verdict, CalibVerdict::Ok);
    EXPECT_EQ(turned.factors[0], 25000);
    EXPECT_EQ(turned.factors[1], 1250);

    // The source left at "1.0" for the phase step: a 60° turn is refused.
    EXPECT_EQ(NewPhaseFactors(Uniform(220, 381.05f, 1, 220, 0), e).verdict,
              CalibVerdict::Implausible);

    // A meter 1.5° behind: a small clockwise turn, written as negative Y.
    const float lag = 61.5f * 3.14159265f / 180.0f;
    // P and Q share one magnitude s at 61.5°, so the measured angle exceeds the expected one by
    // 1.5°.
    const float s = 110.0f / std::cos(1.5f * 3.14159265f / 180.0f) * 2.0f;
    const PhaseResult behind =
        NewPhaseFactors(Uniform(220, 381.05f, 1, s * std::cos(lag), s * std::sin(lag)), e);
    ASSERT_EQ(behind.verdict, CalibVerdict::Ok);
    EXPECT_LT(behind.factors[1], 0);
    // A negative factor is written as its 16-bit two's-complement pattern.
    EXPECT_EQ(PhaseWrite(behind.factors).regs[2], behind.factors[1] & 0xFFFF);

    // Zero powers give no angle to correct, so the data is invalid.
    EXPECT_EQ(NewPhaseFactors(Uniform(220, 381.05f, 1, 0, 0), e).verdict,
              CalibVerdict::InvalidData);
    // Powers 12 % or 50 % off at the right angle are implausible and 8 % passes, so the size of
    // the powers is checked as well as their angle.
    EXPECT_EQ(NewPhaseFactors(Uniform(220, 381.05f, 1, ep * 1.5f, eq * 1.5f), e).verdict,
              CalibVerdict::Implausible);
    // A current step 12 % off with the angle right: no turn, but the powers are off.
    EXPECT_EQ(NewPhaseFactors(Uniform(220, 381.05f, 1, ep * 1.12f, eq * 1.12f), e).verdict,
              CalibVerdict::Implausible);
    EXPECT_EQ(NewPhaseFactors(Uniform(220, 381.05f, 1, ep * 1.08f, eq * 1.08f), e).verdict,
              CalibVerdict::Ok);
}

TEST(CalibWrites, BlocksWordForWord)
{
    // Start addresses and register values are checked word for word; the gain block holds a
    // leading 52 and then the 13 default gains in order.
    EXPECT_EQ(DefaultGainWrite(), (WriteBlock{1000,
                                              {52, 18500, 18500, 18500, 15400, 15400, 15400, 18000,
                                               18000, 18000, 1521, 18500, 18500, 18500}}));
    EXPECT_EQ(NeutralPhaseWrite(), (WriteBlock{1017, {52, 25000, 0, 25000, 0, 25000, 0}}));
    // -1 and -32768 are written as 65535 and 32768.
    EXPECT_EQ(PhaseWrite({25000, -1, 24000, -32768, 25000, 0}),
              (WriteBlock{1017, {52, 25000, 65535, 24000, 32768, 25000, 0}}));
    EXPECT_EQ(CalibrationEnableWrite(), (WriteBlock{503, {52, 888}}));
    EXPECT_EQ(RestoreUserWrite(), (WriteBlock{9002, {52, 888}}));
    EXPECT_EQ(RestoreFactoryWrite(), (WriteBlock{9003, {52, 888}}));
    EXPECT_EQ(EnergyClearWrite(), (WriteBlock{252, {78}}));
    EXPECT_EQ(DemandClearWrite(), (WriteBlock{251, {888}}));
}

TEST(CalibTables, GridAndHelpText)
{
    EXPECT_STREQ(kQuantityRows[0].item, "A相电压");
    EXPECT_STREQ(kQuantityRows[12].unit, "var");
    EXPECT_STREQ(kQuantityRows[15].unit, "");
    EXPECT_STREQ(kQuantityRows[18].allowed, "");
    // Rows 4 through 18 take the band colour, and rows 3 and 19 keep the grid background.
    EXPECT_EQ(RowColour(3), kGridBackground);
    EXPECT_EQ(RowColour(4), kBandColour);
    EXPECT_EQ(RowColour(18), kBandColour);
    EXPECT_EQ(RowColour(19), kGridBackground);
    // Single-precision arc cosine of 0.866, not 30°.
    EXPECT_EQ(Angles()[kAngle05L], std::acos(0.866f));

    const std::string_view help = HelpText();
    // The help text keeps CRLF line ends and its exact leading spaces, checked at its start, in
    // the middle and at its end.
    EXPECT_TRUE(
        help.starts_with("\r\n                                使用说明\r\n\r\n    请一次性"));
    EXPECT_NE(help.find("\r\n    4  点击“系数恢复”"), std::string_view::npos);
    EXPECT_TRUE(help.ends_with("恢复为默认系数。\r\n\r\n\r\n"));
}
