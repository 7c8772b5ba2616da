// A workbench run driven tick by tick without a timer: the power-factor guard, a missing
// reply, no signal, stop, completion into the meter test, and when the sums are zeroed.
#include "factory/CalibrationRun.h"

#include <gtest/gtest.h>

using namespace Calib;

namespace {

// Voltage step 3 and current step 1 form the 220 V, 1 A point that Reading matches, once at unity
// and once at 0.5L.
const TestPoint kUnity{3, 1, kAngleUnity};
const TestPoint k05L{3, 1, kAngle05L};

// The meter reading the source exactly at 220 V, 1 A, power factor 1.
std::vector<int> Reading(int volts = 22000, int amps = 1000)
{
    // Watts are 22000 × 1000 ÷ 10000 = 2200, that is 220.0 W; reactive power stays 0, and a power
    // factor of 1000 reads 1.000.
    std::vector<int> r(25, 0);
    for (int k = 0; k < 3; ++k) {
        r[k] = volts;
        r[3 + k] = 38105;
        r[6 + k] = amps;
        r[15 + k] = volts * amps / 10000; // 0.1 W
        r[21 + k] = 1000;
    }
    r[24] = 5000;
    return r;
}

// The same at 0.5L: 110.0 W and 190.5 var per phase.
std::vector<int> PhaseReading()
{
    std::vector<int> r = Reading();
    for (int k = 0; k < 3; ++k) {
        r[15 + k] = 1100;
        r[18 + k] = 1905;
    }
    return r;
}

std::vector<int> Coefficients()
{
    // The 21-register coefficient block holds the default gains, followed by zeros.
    std::vector<int> c(21, 0);
    std::copy(kDefaultGains.begin(), kDefaultGains.end(), c.begin());
    return c;
}

void TakeSamples(CalibrationRun& run, const TestPoint& point, int n, const std::vector<int>& regs)
{
    // Every tick polls again except the one that reaches kSamplesPerCalibration, which asks for
    // the coefficients that Finish then takes; each tick passes the default source.
    for (int i = 0; i < n; ++i) {
        const TickResult t = run.Tick(SourceSettings{}, point, regs);
        ASSERT_EQ(t.next, i + 1 < kSamplesPerCalibration ? Next::Poll : Next::ReadCoefficients);
    }
}

} // namespace

TEST(CalibRun, MeterTestShowsAndKeepsPolling)
{
    CalibrationRun run;
    EXPECT_EQ(run.GetState(), CalibrationRun::State::Idle);
    run.StartMeterTest();
    // A meter test shows both the meter texts and the verdicts on every tick; at the default
    // source's 220 V, 1 A point every row passes.
    const TickResult t = run.Tick(SourceSettings{}, kUnity, Reading());
    EXPECT_EQ(t.next, Next::Poll);
    EXPECT_FALSE(t.notice);
    EXPECT_TRUE(t.showMeter && t.showVerdicts);
    EXPECT_EQ(t.meter[0], "220.00");
    EXPECT_EQ(t.expected[0], "220.00");
    for (const RowVerdict& v : t.verdicts)
        EXPECT_TRUE(v.ok);
    // No signal is no reason to stop a meter test, nor is the power factor.
    EXPECT_EQ(run.Tick(SourceSettings{}, k05L, Reading(0, 0)).next, Next::Poll);
    // A meter test adds nothing to the sample sums.
    EXPECT_EQ(run.Samples().samples, 0);
}

TEST(CalibRun, EndsOfARun)
{
    struct Case
    {
        const char* what;
        RunMode mode;
        TestPoint point;
        std::optional<std::vector<int>> reply;
        Notice notice;
        bool meterShown;
    };
    const Case cases[] = {
        {"radio moved during a gain run", RunMode::Gain, k05L, Reading(), kNoticePointChanged,
         false},
        {"radio moved during a phase run", RunMode::Phase, kUnity, Reading(), kNoticePointChanged,
         false},
        {"current step moved", RunMode::Gain, TestPoint{3, 4, kAngleUnity}, Reading(),
         kNoticePointChanged, false},
        {"no reply", RunMode::Gain, kUnity, std::nullopt, kNoticeNoReply, false},
        {"short reply", RunMode::Phase, k05L, std::vector<int>(24, 1), kNoticeNoReply, false},
        {"meter test, no reply", RunMode::MeterTest, kUnity, std::nullopt, kNoticeNoReply, false},
        {"no signal", RunMode::Gain, kUnity, Reading(0, 0), kNoticeNoSignal, true},
    };
    // Started at another power factor than its own, a calibration stops at its first tick.
    for (const bool phase : {false, true}) {
        CalibrationRun run;
        if (phase)
            run.StartPhase(SourceSettings{}, kUnity);
        else
            run.StartGain(SourceSettings{}, k05L);
        const TickResult t = run.Tick(SourceSettings{}, phase ? kUnity : k05L, Reading());
        ASSERT_TRUE(t.notice);
        // A gain run started away from unity is told kNoticeNotUnity, and a phase run started away
        // from 0.5L is told kNoticeNot05L.
        EXPECT_EQ(*t.notice, phase ? kNoticeNot05L : kNoticeNotUnity);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationRun run;
        if (c.mode == RunMode::Gain)
            run.StartGain(SourceSettings{}, kUnity);
        else if (c.mode == RunMode::Phase)
            run.StartPhase(SourceSettings{}, k05L);
        else
            run.StartMeterTest();
        const TestPoint right = c.mode == RunMode::Phase ? k05L : kUnity;
        const std::vector<int> good = c.mode == RunMode::Phase ? PhaseReading() : Reading();
        // One good sample comes first, so a gain or phase run that stops has exactly one sample
        // summed.
        ASSERT_EQ(run.Tick(SourceSettings{}, right, good).next, Next::Poll);
        std::optional<std::span<const int>> reply;
        if (c.reply)
            reply = std::span<const int>(*c.reply);
        const TickResult t = run.Tick(SourceSettings{}, c.point, reply);
        EXPECT_EQ(t.next, Next::Stop);
        ASSERT_TRUE(t.notice);
        EXPECT_EQ(*t.notice, c.notice);
        // Of these endings only the no-signal stop shows the meter texts, and none shows verdicts.
        EXPECT_EQ(t.showMeter, c.meterShown);
        EXPECT_FALSE(t.showVerdicts);
        EXPECT_EQ(run.GetState(), CalibrationRun::State::Idle);
        // The partial sums stay until the next start.
        EXPECT_EQ(run.Samples().samples, c.mode == RunMode::MeterTest ? 0 : 1);
        // An ended run does not tick.
        EXPECT_EQ(run.Tick(SourceSettings{}, c.point, Reading()).next, Next::Stop);
    }
}

TEST(CalibRun, StopKeepsTheSumsUntilTheNextStart)
{
    CalibrationRun run;
    run.StartGain(SourceSettings{}, kUnity);
    // Three samples of 220 V add up to 660 in sums[0].
    TakeSamples(run, kUnity, 3, Reading());
    run.Stop(); // 停止, or 死区设置
    EXPECT_EQ(run.GetState(), CalibrationRun::State::Idle);
    EXPECT_EQ(run.Samples().samples, 3);
    EXPECT_FLOAT_EQ(run.Samples().sums[0], 660.0f);
    // Starting a meter test leaves the sums untouched and its ticks add none; only a calibration
    // start clears them.
    run.StartMeterTest();
    run.Tick(SourceSettings{}, kUnity, Reading());
    EXPECT_EQ(run.Samples().samples, 3);
    run.StartPhase(SourceSettings{}, k05L);
    EXPECT_EQ(run.Samples().samples, 0);
    EXPECT_EQ(run.Samples().sums[0], 0.0f);
}

TEST(CalibRun, GainCompletesIntoAMeterTest)
{
    CalibrationRun run;
    run.StartGain(SourceSettings{}, kUnity);
    // Reading(23100) puts every phase at 231 V, and its power at 231.0 W, both 5 % over.
    TakeSamples(run, kUnity, kSamplesPerCalibration, Reading(23100)); // 5 % high
    EXPECT_EQ(run.GetState(), CalibrationRun::State::Finishing);
    // While Finishing, a tick only answers Stop, and the run still takes Finish afterwards.
    EXPECT_EQ(run.Tick(SourceSettings{}, kUnity, Reading()).next, Next::Stop); // no more ticks

    const std::vector<int> coefs = Coefficients();
    const FinishResult f = run.Finish(SourceSettings{}, kUnity, coefs);
    ASSERT_TRUE(f.write);
    EXPECT_FALSE(f.notice);
    EXPECT_EQ(f.write->start, 1000);
    ASSERT_EQ(f.write->regs.size(), 14u);
    // 18500 × 220 ÷ 231 = 17619.05 is written as 17619.
    EXPECT_EQ(f.write->regs[1], 17619);
    EXPECT_EQ(f.write->regs[4], 15400);
    // Power read 5 % high too (231.0 W).
    EXPECT_EQ(f.write->regs[7], 17142);
    // regs[10] is gain 9, written back as read: 1521 in the default set.
    EXPECT_EQ(f.write->regs[10], 1521);

    // Completed(true) reports done and clears the sums, after which a meter test can follow.
    EXPECT_EQ(run.Completed(true), kNoticeDone);
    EXPECT_EQ(run.Samples().samples, 0);
    run.StartMeterTest();
    EXPECT_EQ(run.Mode(), RunMode::MeterTest);
    EXPECT_TRUE(run.IsRunning());
}

TEST(CalibRun, FinishRefusals)
{
    struct Case
    {
        const char* what;
        bool phase;
        std::vector<int> reading;
        std::optional<std::vector<int>> coefficients;
        Notice notice;
    };
    const Case cases[] = {
        {"coefficients unread", false, Reading(), std::nullopt, kNoticeCommFailed},
        {"coefficients short", true, PhaseReading(), std::vector<int>(13, 18500),
         kNoticeCommFailed},
        {"a channel reading 0", false,
         [] {
             // Phase B's voltage reads 0: every tick still polls, but Finish reports invalid data.
             std::vector<int> r = Reading();
             r[1] = 0;
             return r;
         }(),
         Coefficients(), kNoticeInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationRun run;
        const TestPoint point = c.phase ? k05L : kUnity;
        if (c.phase)
            run.StartPhase(SourceSettings{}, k05L);
        else
            run.StartGain(SourceSettings{}, kUnity);
        TakeSamples(run, point, kSamplesPerCalibration, c.reading);
        std::optional<std::span<const int>> coefs;
        if (c.coefficients)
            coefs = std::span<const int>(*c.coefficients);
        // Every refusal leaves the run idle, with nothing to write and all samples kept.
        const FinishResult f = run.Finish(SourceSettings{}, point, coefs);
        EXPECT_FALSE(f.write);
        ASSERT_TRUE(f.notice);
        EXPECT_EQ(*f.notice, c.notice);
        EXPECT_EQ(run.GetState(), CalibrationRun::State::Idle);
        EXPECT_EQ(run.Samples().samples, kSamplesPerCalibration);
    }
}

TEST(CalibRun, UnconfirmedWriteEndsTheRun)
{
    CalibrationRun run;
    run.StartPhase(SourceSettings{}, k05L);
    std::vector<int> r = Reading();
    for (int k = 0; k < 3; ++k) {
        r[15 + k] = 1100; // 110.0 W, 190.5 var: the 0.5L point itself
        r[18 + k] = 1905;
    }
    TakeSamples(run, k05L, kSamplesPerCalibration, r);
    const FinishResult f = run.Finish(SourceSettings{}, k05L, Coefficients());
    ASSERT_TRUE(f.write);
    EXPECT_EQ(f.write->start, 1017);
    // A write that is not confirmed ends the run as a communication failure, with its samples
    // kept.
    EXPECT_EQ(run.Completed(false), kNoticeCommFailed);
    EXPECT_EQ(run.GetState(), CalibrationRun::State::Idle);
    EXPECT_EQ(run.Samples().samples, kSamplesPerCalibration);
}

// A bench set wrong stops a calibration at the first reading of a quantity it calibrates that
// lies more than 10 % from what the run expects, whichever sample it is; nothing is written.
TEST(CalibRun, BenchMistakesStopTheRunBeforeAnyWrite)
{
    const std::vector<int> phaseReading = PhaseReading();
    SourceSettings fiveAmps;
    fiveAmps.Confirm({220, 220, 220}, {5, 5, 5});
    SourceSettings oneAmp;
    oneAmp.Confirm({220, 220, 220}, {1, 1, 1});
    struct Case
    {
        const char* what;
        bool phase;
        SourceSettings source; // what the run was told
        TestPoint point;
        std::vector<int> good; // what the meter reads at first
        std::vector<int> bad;  // what it reads from sample `at` on
        int at;
    };
    const Case cases[] = {
        {"voltage step 80 %, source at 100 %",
         false,
         oneAmp,
         {2, 4, kAngleUnity},
         Reading(),
         Reading(),
         1},
        {"voltage step 120 %, source at 100 %",
         false,
         oneAmp,
         {4, 4, kAngleUnity},
         Reading(),
         Reading(),
         1},
        {"current step 20 %, source at 100 %",
         false,
         fiveAmps,
         {3, 1, kAngleUnity},
         Reading(22000, 5000),
         Reading(22000, 5000),
         1},
        {"source at 5 A for 1 A",
         false,
         oneAmp,
         {3, 4, kAngleUnity},
         Reading(22000, 5000),
         Reading(22000, 5000),
         1},
        {"PF left at 1.0 for the phase run",
         true,
         oneAmp,
         {3, 4, kAngle05L},
         Reading(),
         Reading(),
         1},
        {"source dropped to 80 % at the last sample",
         false,
         oneAmp,
         {3, 4, kAngleUnity},
         Reading(),
         Reading(17600, 1000),
         kSamplesPerCalibration},
        {"phase source dropped at the ninth sample",
         true,
         oneAmp,
         {3, 4, kAngle05L},
         phaseReading,
         Reading(),
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationRun run;
        if (c.phase)
            run.StartPhase(c.source, c.point);
        else
            run.StartGain(c.source, c.point);
        TickResult t;
        int sample = 1;
        for (; sample <= kSamplesPerCalibration; ++sample) {
            // Samples count from 1 and `at` is the first bad one; with `at` at 1, the very first
            // reading is already bad.
            t = run.Tick(c.source, c.point, sample < c.at ? c.good : c.bad);
            if (t.next != Next::Poll)
                break;
        }
        // The run stops exactly at the first bad sample rather than waiting for the last.
        EXPECT_EQ(sample, c.at);
        EXPECT_EQ(t.next, Next::Stop);
        ASSERT_TRUE(t.notice);
        EXPECT_EQ(*t.notice, kNoticeImplausible);
        EXPECT_TRUE(t.showVerdicts); // the rows that are off are shown
        // Finishing after such a stop produces no write.
        EXPECT_FALSE(run.Finish(c.source, c.point, Coefficients()).write);
    }
}

TEST(CalibRun, TheSourceAndPointAreFixedForARun)
{
    SourceSettings other;
    other.Confirm({220, 220, 220}, {1, 1, 1});
    CalibrationRun run;
    run.StartGain(SourceSettings{}, kUnity);
    ASSERT_EQ(run.Tick(SourceSettings{}, kUnity, Reading()).next, Next::Poll);
    // Ticking with a source other than the one the run started with ends it as a changed point.
    const TickResult t = run.Tick(other, kUnity, Reading());
    EXPECT_EQ(t.next, Next::Stop);
    ASSERT_TRUE(t.notice);
    EXPECT_EQ(*t.notice, kNoticePointChanged);

    // Changed between the last sample and the coefficient read: nothing to write.
    run.StartGain(SourceSettings{}, kUnity);
    TakeSamples(run, kUnity, kSamplesPerCalibration, Reading());
    for (const auto& [source, point] :
         {std::pair{other, kUnity}, std::pair{SourceSettings{}, TestPoint{2, 1, kAngleUnity}}}) {
        // Each variant finishes a copy, so the original run stays in Finishing for the check
        // below.
        CalibrationRun late = run;
        const FinishResult f = late.Finish(source, point, Coefficients());
        EXPECT_FALSE(f.write);
        ASSERT_TRUE(f.notice);
        EXPECT_EQ(*f.notice, kNoticePointChanged);
    }
    // With the source and point it started with, the same run still produces a write.
    EXPECT_TRUE(run.Finish(SourceSettings{}, kUnity, Coefficients()).write);
}

TEST(CalibRun, PhaseStartsOnlyFromNeutralFactors)
{
    const std::vector<int> neutral = {25000, 0, 25000, 0, 25000, 0};
    // 0xFFF3 is a negative Y in 16-bit form; any factor other than 25000 or 0 in its place, even
    // 25001, refuses a phase start.
    const std::vector<int> calibrated = {24987, 0xFFF3, 25000, 0, 25000, 0};
    const std::vector<int> scaled = {25001, 0, 25000, 0, 25000, 0};
    EXPECT_FALSE(CalibrationRun::PhaseStartRefusal(std::span<const int>(neutral)));
    EXPECT_EQ(CalibrationRun::PhaseStartRefusal(std::span<const int>(calibrated)),
              kNoticeRestorePhaseFirst);
    EXPECT_EQ(CalibrationRun::PhaseStartRefusal(std::span<const int>(scaled)),
              kNoticeRestorePhaseFirst);
    EXPECT_EQ(CalibrationRun::PhaseStartRefusal(std::nullopt), kNoticeCommFailed);
    // Factors that are missing, or only 5 registers long, count as a communication failure.
    EXPECT_EQ(CalibrationRun::PhaseStartRefusal(std::vector<int>(5, 0)), kNoticeCommFailed);
}
