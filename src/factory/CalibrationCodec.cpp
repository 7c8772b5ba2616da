/*
 * Does the arithmetic of the calibration workbench. Rows are numbered from 1, and row r sits in
 * slot r - 1 of a RowValues. Expected values (from the source settings and a test point), meter
 * values decoded from the measurement registers and their texts all share that layout. JudgeRows
 * compares meter and expected texts row by row. Accumulator sums repeated readings, and its
 * Averages feed NewGains and NewPhaseFactors; the write functions wrap their words into
 * WriteBlocks.
 */
#include "CalibrationCodec.h"

#include "FactoryWrite.h"
#include "settings/TextNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Calib {

namespace {

constexpr std::size_t kPhases = 3;

// Accumulator and average slots (rows 1-15).
constexpr std::size_t kSlotPhaseVolts = 0;
constexpr std::size_t kSlotLineVolts = 3;
constexpr std::size_t kSlotAmps = 6;
constexpr std::size_t kSlotWatts = 9;
constexpr std::size_t kSlotVars = 12;

// Measurement block offsets.
constexpr std::size_t kRegWatts = 15;
constexpr std::size_t kRegVars = 18;
constexpr std::size_t kRegPf = 21;
constexpr std::size_t kRegHz = 24;

// The twelve calibrated gains: coefficient index and the row slot it corrects.
struct GainPair
{
    std::size_t coefficient;
    std::size_t slot;
};
// Only these twelve coefficients are recomputed; NewGains copies every other coefficient it reads
// into the new gains unchanged.
constexpr std::array<GainPair, 12> kGainPairs = {{
    {0, 0},
    {1, 1},
    {2, 2}, // phase voltages
    {3, 6},
    {4, 7},
    {5, 8}, // currents
    {6, 9},
    {7, 10},
    {8, 11}, // active powers
    {10, 3},
    {11, 4},
    {12, 5}, // line voltages
}};

// Per cent errors are judged as the operator reads them: on their "%.3f" text.
constexpr int kPercentDecimals = 3;

// The frequency row passes within 0.1 Hz, counted in the hundredths the texts show.
constexpr long long kFrequencyToleranceHundredths = 10;

int Signed16(int reg)
{
    // Reinterprets the 16-bit value as two's complement: 0xFFF6 casts to -10, so a power register
    // holding it reads -1.0.
    return static_cast<std::int16_t>(Reg16(reg));
}

int Unsigned16(int reg)
{
    return Reg16(reg);
}

double Read(const std::string& text)
{
    return TextNumber::LeadingDouble(text);
}

bool IsPowerRow(int row)
{
    // Rows from kRowActive up to but not including kRowPowerFactor are the power rows, which
    // JudgeRow may judge against apparent power.
    return row >= kRowActive && row < kRowPowerFactor;
}

bool Usable(float x)
{
    // Zero and non-finite values cannot serve as divisors or scales, so callers give up on them.
    return std::isfinite(x) && x != 0.0f;
}

} // namespace

void SourceSettings::Confirm(const std::array<float, 3>& volts, const std::array<float, 3>& current)
{
    // Line voltages are phase voltages times an approximate √3: 220 V gives 381.04 V.
    constexpr float kSqrt3 = 1.732f;
    phaseVolts = volts;
    amps = current;
    for (std::size_t k = 0; k < kPhases; ++k)
        lineVolts[k] = volts[k] * kSqrt3;
}

RowValues ExpectedValues(const SourceSettings& source, const TestPoint& point)
{
    const auto pick = [](const auto& table, int index) {
        // Indexes outside a table are clamped to its ends: -1 picks the first step, and 9 in a
        // five-entry table picks the fifth.
        return table[static_cast<std::size_t>(std::clamp<int>(index, 0, int(table.size()) - 1))];
    };
    const float rv = pick(kVoltageSteps, point.voltageStep);
    const float ri = pick(kCurrentSteps, point.currentStep);
    const float theta = pick(Angles(), point.angle);
    const float sine = std::sin(theta);
    const float cosine = std::cos(theta);

    RowValues e{};
    for (std::size_t k = 0; k < kPhases; ++k) {
        const float u = rv * source.phaseVolts[k];
        const float i = ri * source.amps[k];
        e[kSlotPhaseVolts + k] = u;
        e[kSlotLineVolts + k] = rv * source.lineVolts[k];
        e[kSlotAmps + k] = i;
        // Active power takes the sine of the table angle and reactive power the cosine, and the
        // power-factor rows hold that same sine. With both steps at 1, 220 V and 5 A at sine 0.5
        // expect 550 W.
        e[kSlotWatts + k] = i * u * sine;
        e[kSlotVars + k] = i * u * cosine;
        e[kRowPowerFactor - 1 + k] = sine;
    }
    // The expected frequency is always 50 Hz.
    e[kRowFrequency - 1] = 50.0f;
    return e;
}

std::array<std::string, kQuantities> ExpectedTexts(const RowValues& expected)
{
    std::array<std::string, kQuantities> texts;
    for (int row = 1; row <= kQuantities; ++row) {
        int decimals = 2;
        // Current rows get 4 decimals, power-factor rows 3, and all others 2.
        if (row >= kRowCurrent && row < kRowActive)
            decimals = 4;
        else if (row >= kRowPowerFactor && row < kRowFrequency)
            decimals = 3;
        texts[row - 1] = TextNumber::FormatFixed(expected[row - 1], decimals);
    }
    return texts;
}

RowValues MeterValues(std::span<const int> regs)
{
    RowValues v{};
    // A reply that ReplyCovers rejects leaves every value at 0.
    if (!ReplyCovers(static_cast<int>(regs.size()), kMeasureBlock.count))
        return v;
    for (std::size_t k = 0; k < kPhases; ++k) {
        // Registers hold scaled integers: voltages in hundredths (22050 is 220.50 V), currents in
        // thousandths, powers in signed tenths, power factors in signed thousandths and frequency
        // in signed hundredths.
        v[kSlotPhaseVolts + k] = static_cast<float>(Unsigned16(regs[k]) * 0.01);
        v[kSlotLineVolts + k] = static_cast<float>(Unsigned16(regs[3 + k]) * 0.01);
        v[kSlotAmps + k] = static_cast<float>(Unsigned16(regs[6 + k]) * 0.001);
        v[kSlotWatts + k] = static_cast<float>(Signed16(regs[kRegWatts + k]) * 0.1);
        v[kSlotVars + k] = static_cast<float>(Signed16(regs[kRegVars + k]) * 0.1);
        v[kRowPowerFactor - 1 + k] = static_cast<float>(Signed16(regs[kRegPf + k]) * 0.001);
    }
    v[kRowFrequency - 1] = static_cast<float>(Signed16(regs[kRegHz]) * 0.01);
    return v;
}

std::array<std::string, kQuantities> MeterTexts(std::span<const int> regs)
{
    std::array<std::string, kQuantities> texts;
    if (!ReplyCovers(static_cast<int>(regs.size()), kMeasureBlock.count))
        return texts;
    const auto put = [&](int row, double value, int decimals) {
        texts[static_cast<std::size_t>(row - 1)] = TextNumber::FormatFixed(value, decimals);
    };
    // Same scaling as MeterValues, but currents are shown here with 3 decimals while ExpectedTexts
    // uses 4.
    for (int k = 0; k < 3; ++k) {
        const std::size_t r = static_cast<std::size_t>(k);
        put(kRowPhaseVoltage + k, Unsigned16(regs[r]) * 0.01, 2);
        put(kRowLineVoltage + k, Unsigned16(regs[3 + r]) * 0.01, 2);
        put(kRowCurrent + k, Unsigned16(regs[6 + r]) * 0.001, 3);
        put(kRowActive + k, Signed16(regs[kRegWatts + r]) * 0.1, 1);
        put(kRowReactive + k, Signed16(regs[kRegVars + r]) * 0.1, 1);
        put(kRowPowerFactor + k, Signed16(regs[kRegPf + r]) * 0.001, 3);
    }
    put(kRowFrequency, Signed16(regs[kRegHz]) * 0.01, 2);
    return texts;
}

bool NoSignal(const std::array<std::string, kQuantities>& meter)
{
    for (int k = 0; k < 3; ++k) {
        // Judged on the texts: there is no signal only when all three phase voltages and all three
        // currents read as zero.
        if (Read(meter[kRowPhaseVoltage - 1 + k]) != 0 || Read(meter[kRowCurrent - 1 + k]) != 0)
            return false;
    }
    return true;
}

std::string PercentText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return TextNumber::FormatFixed(value, kPercentDecimals);
}

RowVerdict JudgeRow(int row, const std::string& meter, const std::string& expected, double phaseUI)
{
    RowVerdict v;
    if (row < 1 || row > kQuantities)
        return v;
    const double m = Read(meter);
    const double e = Read(expected);
    const double allowed = Read(kQuantityRows[static_cast<std::size_t>(row - 1)].allowed);

    // (m - e) / e in per cent: a meter reading of 220.44 against 220.00 gives 0.2 and the text
    // "0.200".
    v.relative = PercentText((m - e) / e * 100.0);
    // The relative error as shown decides, so that "0.200" against an allowed 0.2 passes
    // whatever the binary rounding of the subtraction.
    std::string judged = v.relative;
    // With e at zero on a power row, the error is taken against the phase's U·I: 0.5 var against
    // 220 V × 5 A = 1100 gives "0.045".
    if (e == 0 && IsPowerRow(row)) {
        // Reactive power at "1.0" is expected at 0: no relative error can pass, so the row
        // is judged against the phase's apparent power instead.
        v.reference = PercentText((m - e) / phaseUI * 100.0);
        judged = v.reference;
    }
    // The error text is read back and its magnitude compared with the row's allowed value; a
    // non-finite reading fails.
    const double error = Read(judged);
    v.ok = std::isfinite(error) && allowed >= std::fabs(error);

    // Frequency replaces the per cent verdict. Both values are rounded to hundredths and may
    // differ by at most 10, so 50.08 against 50.00 passes and 50.11 fails.
    if (row == kRowFrequency) {
        v.ok = std::isfinite(m) && std::isfinite(e) &&
               std::llabs(std::llround(m * 100) - std::llround(e * 100)) <=
                   kFrequencyToleranceHundredths;
    }
    return v;
}

std::array<RowVerdict, kQuantities> JudgeRows(const std::array<std::string, kQuantities>& meter,
                                              const std::array<std::string, kQuantities>& expected)
{
    std::array<RowVerdict, kQuantities> verdicts;
    for (int row = 1; row <= kQuantities; ++row) {
        double phaseUI = 0;
        if (IsPowerRow(row)) {
            // Each power quantity has one row per phase, so the remainder picks the phase whose
            // expected voltage and current give the apparent power. Other rows pass 0, which
            // JudgeRow never uses for them.
            const int k = (row - kRowActive) % 3;
            phaseUI =
                Read(expected[kRowPhaseVoltage - 1 + k]) * Read(expected[kRowCurrent - 1 + k]);
        }
        verdicts[row - 1] = JudgeRow(row, meter[row - 1], expected[row - 1], phaseUI);
    }
    return verdicts;
}

void Accumulator::Add(const RowValues& reading)
{
    // Sums every slot of the reading; Averages divides each sum by the sample count.
    for (std::size_t i = 0; i < sums.size(); ++i)
        sums[i] += reading[i];
    samples += 1;
}

std::array<float, 15> Accumulator::Averages() const
{
    std::array<float, 15> averages{};
    for (std::size_t i = 0; i < sums.size(); ++i)
        averages[i] = sums[i] / samples;
    return averages;
}

// With phase set, only each phase's active and reactive slots are checked; otherwise the twelve
// gain slots are. A slot counts as off when |v / e - 1| exceeds kMaxCalibrationDeviation: 231
// against 220 deviates by 0.05. A slot past the end of values also counts as off.
bool CalibratedQuantityOff(bool phase, std::span<const float> values, const RowValues& expected)
{
    const auto off = [&](std::size_t slot) {
        if (slot >= values.size())
            return true;
        // A zero or non-finite value is no deviation to judge: the computation refuses it as
        // invalid data.
        const double e = expected[slot];
        const double v = values[slot];
        if (!std::isfinite(e) || e == 0 || !std::isfinite(v) || v == 0)
            return false;
        return std::fabs(v / e - 1.0) > kMaxCalibrationDeviation;
    };
    if (phase) {
        for (std::size_t k = 0; k < kPhases; ++k)
            if (off(kSlotWatts + k) || off(kSlotVars + k))
                return true;
        return false;
    }
    for (const GainPair& p : kGainPairs)
        if (off(p.slot))
            return true;
    return false;
}

bool NeutralPhaseFactors(std::span<const int> factors)
{
    // Neutral means each phase's pair is (kPhaseUnit, 0), the factors NeutralPhaseWrite writes; a
    // list shorter than the block is never neutral.
    if (factors.size() < static_cast<std::size_t>(kPhaseFactorBlock.count))
        return false;
    for (std::size_t k = 0; k < kPhases; ++k)
        if (Signed16(factors[2 * k]) != kPhaseUnit || Signed16(factors[2 * k + 1]) != 0)
            return false;
    return true;
}

GainResult NewGains(std::span<const int> coefficients, const std::array<float, 15>& averages,
                    const RowValues& expected)
{
    GainResult result;
    if (coefficients.size() < static_cast<std::size_t>(kGainCount))
        return result;
    // Starts from the current coefficients, so unlisted ones are written back unchanged.
    for (std::size_t k = 0; k < static_cast<std::size_t>(kGainCount); ++k)
        result.gains[k] = Unsigned16(coefficients[k]);

    for (const GainPair& p : kGainPairs) {
        const float average = averages[p.slot];
        const float wanted = expected[p.slot];
        const int c = Unsigned16(coefficients[p.coefficient]);
        // An unusable average or expected value, or a zero coefficient, returns at once with the
        // gains updated so far and the verdict GainResult starts with.
        if (!Usable(average) || !Usable(wanted) || c == 0)
            return result;
        // Scales the coefficient by wanted / average and truncates: 10000 with 220.5 averaged
        // against 220 wanted becomes 9977.
        const double updated = std::trunc(c / (double(average) / double(wanted)));
        // The negated test also rejects NaN; a result outside 16 bits ends the computation the
        // same way bad input does.
        if (!(updated >= 0 && updated <= 65535))
            return result;
        result.gains[p.coefficient] = static_cast<int>(updated);
    }
    // The verdict compares the averages with the expected values; the new gains are not checked.
    const bool implausible = CalibratedQuantityOff(false, averages, expected);
    result.verdict = implausible ? CalibVerdict::Implausible : CalibVerdict::Ok;
    return result;
}

PhaseResult NewPhaseFactors(const std::array<float, 15>& averages, const RowValues& expected)
{
    PhaseResult result;
    bool implausible = CalibratedQuantityOff(true, averages, expected);
    for (std::size_t k = 0; k < kPhases; ++k) {
        const float p = averages[kSlotWatts + k];
        const float q = averages[kSlotVars + k];
        const float ep = expected[kSlotWatts + k];
        const float eq = expected[kSlotVars + k];
        // Divides expected by measured as complex numbers P + jQ, so x and y are the real and
        // imaginary parts of the correction. A meter that reads exactly as expected gives x = 1
        // and y = 0, which scale to (kPhaseUnit, 0), the neutral factors.
        const float d = p * p + q * q;
        if (!Usable(d) || !std::isfinite(ep) || !std::isfinite(eq) || (ep == 0 && eq == 0))
            return result;
        const float x = (ep * p + eq * q) / d;
        const float y = (eq * p - ep * q) / d;
        const float xs = std::trunc(x * float(kPhaseUnit));
        const float ys = std::trunc(y * float(kPhaseUnit));
        // Each factor must fit a signed 16-bit register; otherwise the result is returned with the
        // phases done so far.
        if (!(xs >= -32768 && xs <= 32767 && ys >= -32768 && ys <= 32767))
            return result;
        result.factors[2 * k] = static_cast<int>(xs);
        result.factors[2 * k + 1] = static_cast<int>(ys);
        // The correction's angle in degrees; a turn beyond kMaxPhaseTurnDeg marks the result
        // implausible but keeps the factors.
        const double turn = std::atan2(double(y), double(x)) * 180.0 / std::numbers::pi;
        if (!(std::fabs(turn) <= kMaxPhaseTurnDeg))
            implausible = true;
    }
    result.verdict = implausible ? CalibVerdict::Implausible : CalibVerdict::Ok;
    return result;
}

namespace {

// Passes every word through Reg16 and the list through WithWriteKey, then pairs the result with
// the start register.
WriteBlock Keyed(int start, std::span<const int> data)
{
    std::vector<int> words;
    for (int v : data)
        words.push_back(Reg16(v));
    return {start, WithWriteKey(words)};
}

} // namespace

WriteBlock GainWrite(const std::array<int, kGainCount>& gains)
{
    return Keyed(kCoefficientBlock.start, gains);
}

WriteBlock PhaseWrite(const std::array<int, 6>& factors)
{
    constexpr int kPhaseFactorStart = 1017;
    return Keyed(kPhaseFactorStart, factors);
}

WriteBlock DefaultGainWrite()
{
    return GainWrite(kDefaultGains);
}

WriteBlock NeutralPhaseWrite()
{
    return PhaseWrite({kPhaseUnit, 0, kPhaseUnit, 0, kPhaseUnit, 0});
}

WriteBlock CalibrationEnableWrite()
{
    constexpr int kEnableRegister = 503;
    return {kEnableRegister, WithWriteKey({kMeterCommand})};
}

WriteBlock RestoreUserWrite()
{
    constexpr int kRestoreUserRegister = 9002;
    return {kRestoreUserRegister, WithWriteKey({kMeterCommand})};
}

WriteBlock RestoreFactoryWrite()
{
    constexpr int kRestoreFactoryRegister = 9003;
    return {kRestoreFactoryRegister, WithWriteKey({kMeterCommand})};
}

// This write and the demand clear below carry their single word without WithWriteKey, unlike the
// command writes above.
WriteBlock EnergyClearWrite()
{
    constexpr int kEnergyClearRegister = 252;
    constexpr int kEnergyClearValue = 78;
    return {kEnergyClearRegister, {kEnergyClearValue}};
}

WriteBlock DemandClearWrite()
{
    constexpr int kDemandClearRegister = 251;
    return {kDemandClearRegister, {kMeterCommand}};
}

} // namespace Calib
