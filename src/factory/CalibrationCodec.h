#pragma once

// The arithmetic of the calibration workbench, without a timer or a port: the expected values
// of a test point, the meter's texts from the 25-register measurement block, the verdicts on
// the texts as displayed, and the new gain coefficients and phase factors with the register
// blocks that carry them.

#include "CalibrationTables.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Calib {

// The measurement block of the workbench: registers 0-24.
inline constexpr RegisterBlock kMeasureBlock{0, 25};
// The coefficient block: c0-c20 at 1000-1020.
inline constexpr RegisterBlock kCoefficientBlock{1000, 21};

// Gain coefficients and their defaults (系数恢复); c9 is not calibrated here.
inline constexpr int kGainCount = 13; // c0-c12
inline constexpr std::array<int, kGainCount> kDefaultGains = {
    18500, 18500, 18500, 15400, 15400, 15400, 18000, 18000, 18000, 1521, 18500, 18500, 18500};
inline constexpr int kPhaseUnit = 25000; // a phase factor of 1

// What the operator set the standard source to (标准源设置): volts and amperes per phase.
// Line voltages start at 381.05 V; confirming the dialog sets them to phase × 1.732.
struct SourceSettings
{
    std::array<float, 3> phaseVolts{220.0f, 220.0f, 220.0f};
    std::array<float, 3> lineVolts{381.05f, 381.05f, 381.05f};
    std::array<float, 3> amps{5.0f, 5.0f, 5.0f};

    void Confirm(const std::array<float, 3>& volts, const std::array<float, 3>& current);

    friend bool operator==(const SourceSettings&, const SourceSettings&) = default;
};

// The test point: the chosen button of each radio group.
struct TestPoint
{
    int voltageStep = kVoltageGroup.initial;
    int currentStep = kCurrentGroup.initial;
    int angle = kAngleGroup.initial;

    friend bool operator==(const TestPoint&, const TestPoint&) = default;
};

// The expected value of each quantity row (index 0 = row 1), single precision.
using RowValues = std::array<float, kQuantities>;
RowValues ExpectedValues(const SourceSettings& source, const TestPoint& point);
// Their texts: "%.2f" volts, watts, var and Hz; "%.4f" amperes; "%.3f" power factors.
std::array<std::string, kQuantities> ExpectedTexts(const RowValues& expected);

// What the meter reads, from the 25 registers of the measurement block (register 0 first):
// "%0.2f" volts and Hz, "%0.3f" amperes and power factors, "%0.1f" watts and var.
std::array<std::string, kQuantities> MeterTexts(std::span<const int> regs);
// The same readings as numbers (powers signed), for the accumulation of a calibration.
RowValues MeterValues(std::span<const int> regs);

// Whether every phase voltage and current text reads as 0 (no signal applied).
bool NoSignal(const std::array<std::string, kQuantities>& meter);

// The verdict of one row, computed from the texts as displayed.
struct RowVerdict
{
    std::string relative;  // column 6, "%.3f" ("inf", "-inf", "nan" when not finite)
    std::string reference; // column 7: only for a power row whose expected text reads 0
    bool ok = false;
};

// `row` 1-19. The meter and expected texts of the row; `phaseUI` is the expected U × I of the
// row's phase as displayed (rows 1-3 times rows 7-9), used by a power row expected at 0.
RowVerdict JudgeRow(int row, const std::string& meter, const std::string& expected, double phaseUI);

// All 19 rows at once from the texts of columns 3 and 2.
std::array<RowVerdict, kQuantities> JudgeRows(const std::array<std::string, kQuantities>& meter,
                                              const std::array<std::string, kQuantities>& expected);

// printf "%.3f", with a non-finite value as the C library prints it: "inf", "-inf", "nan".
std::string PercentText(double value);

// The ten-sample averages a calibration works on (index 0 = row 1; rows 1-15 are summed).
struct Accumulator
{
    float samples = 0;
    std::array<float, 15> sums{}; // Ua Ub Uc Uab Ubc Uca Ia Ib Ic Pa Pb Pc Qa Qb Qc

    void Add(const RowValues& reading);
    void Clear() { *this = Accumulator(); }
    std::array<float, 15> Averages() const;
};
inline constexpr int kSamplesPerCalibration = 10;

// How far a calibrated quantity may read from its expected value: a meter's own errors are a
// few per cent, a wrong voltage or current step on the bench 17 % or more.
inline constexpr double kMaxCalibrationDeviation = 0.10;
// How far a phase calibration may turn a phase's power, in degrees.
inline constexpr double kMaxPhaseTurnDeg = 10.0;

// Whether a reading (or the average of a run) of a quantity the calibration works on lies
// more than kMaxCalibrationDeviation from its expected value: for a gain calibration the phase
// and line voltages, currents and active powers, for a phase calibration the active and
// reactive powers. A zero or non-finite value or expected value is not judged here: the
// computation of the new coefficients refuses it as invalid data.
bool CalibratedQuantityOff(bool phase, std::span<const float> values, const RowValues& expected);

// The result of a calibration's computation: the registers to write, or why nothing is.
enum class CalibVerdict
{
    Ok,
    InvalidData, // a zero average or expected value, P = Q = 0, or a value out of range
    Implausible, // a calibrated quantity averaging more than 10 % from its expected value,
                 // or a phase factor turning by more than 10°
};

struct GainResult
{
    CalibVerdict verdict = CalibVerdict::InvalidData;
    std::array<int, kGainCount> gains{}; // c0-c12, c9 as read
};

struct PhaseResult
{
    CalibVerdict verdict = CalibVerdict::InvalidData;
    std::array<int, 6> factors{}; // Xa Ya Xb Yb Xc Yc, signed
};

// c' = trunc(c ÷ (average ÷ expected)) for c0-c8 and c10-c12; `coefficients` holds c0 first
// (at least 13 registers).
GainResult NewGains(std::span<const int> coefficients, const std::array<float, 15>& averages,
                    const RowValues& expected);
// X + jY = (EP + jEQ) ÷ (P + jQ), × 25000 and truncated, per phase.
PhaseResult NewPhaseFactors(const std::array<float, 15>& averages, const RowValues& expected);

// A function-16 write: start register and the registers on the wire, each the low 16 bits of
// its value.
struct WriteBlock
{
    int start;
    std::vector<int> regs;

    friend bool operator==(const WriteBlock&, const WriteBlock&) = default;
};

// The phase factors Xa Ya Xb Yb Xc Yc, read before a phase calibration.
inline constexpr RegisterBlock kPhaseFactorBlock{1017, 6};
// Whether the six phase factors are the neutral ones (25000, 0) that 角度恢复 writes.
bool NeutralPhaseFactors(std::span<const int> factors);

WriteBlock GainWrite(const std::array<int, kGainCount>& gains); // 1000: 52, c0-c12 (14)
WriteBlock PhaseWrite(const std::array<int, 6>& factors);       // 1017: 52, Xa ... Yc (7)
WriteBlock DefaultGainWrite();                                  // 系数恢复
WriteBlock NeutralPhaseWrite();                                 // 角度恢复
WriteBlock CalibrationEnableWrite();                            // 503: 52, 888
WriteBlock RestoreUserWrite();                                  // 9002: 52, 888
WriteBlock RestoreFactoryWrite();                               // 9003: 52, 888
WriteBlock EnergyClearWrite();                                  // 252: 78
WriteBlock DemandClearWrite();                                  // 251: 888

} // namespace Calib
