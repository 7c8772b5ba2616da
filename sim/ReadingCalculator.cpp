/*
 * Turns a three-phase source into what the meter would read, then writes those readings into the
 * measurement registers. Compute builds voltage and current phasors through each phase's analogue
 * errors. It then applies the pairing, coefficients, phase factors and dead zones held in the
 * bank, and derives line voltages, neutral current, totals and unbalance. Store takes the Readings
 * from Compute, scales each value to its register unit and clamps it to the register's width.
 * Neither function keeps state between calls.
 */
#include "ReadingCalculator.h"

#include "RegisterBank.h"
#include "SimRegisters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

using Phasor = std::complex<double>;

// These are the default coefficients; a reading scales by coefficient over them. So 230 V with
// coefficient 18500 reads 230 V, and 18685 (1 % high) reads 232.3 V.
constexpr double kVoltGain = 18500.0;
constexpr double kAmpGain = 15400.0;
constexpr double kPowerGain = 18000.0;
// This phase factor word stands for 1.0, so a factor of (25000, 0) leaves the power unrotated.
constexpr double kPhaseUnit = 25000.0;

Phasor FromPolar(double magnitude, double degrees)
{
    return std::polar(magnitude, degrees * std::numbers::pi / 180.0);
}

// Rounds to the nearest whole number and saturates at the 16-bit range. A signed -5.4 gives -5,
// which RegisterBank::Set stores as 0xFFFB.
int Clamp16(double v, bool isSigned)
{
    const long r = std::lround(v);
    return static_cast<int>(isSigned ? std::clamp(r, -32768L, 32767L) : std::clamp(r, 0L, 65535L));
}

} // namespace

Readings ReadingCalculator::Compute(const std::array<PhaseSource, 3>& source, double hz,
                                    const RegisterBank& bank,
                                    const std::array<AnalogError, 3>& errors)
{
    auto coef = [&](int k) { return bank.Get(SimReg::kCoefficients + k); };
    auto deadZone = [&](int k) { return bank.Get(SimReg::kDeadZones + k); };

    // The source as the front end samples it: through each phase's analogue errors.
    std::array<Phasor, 3> voltage{}, input{};
    for (int k = 0; k < 3; ++k) {
        const AnalogError& e = errors[k];
        voltage[k] = FromPolar(source[k].volts * (1 + e.voltsPct / 100),
                               -120.0 * k + source[k].voltsShiftDeg);
        // Phase k's voltage sits at -120k degrees. Its current lags that by angleDeg plus the
        // channel's own extra lag, so an inductive load puts the sampled current further behind.
        input[k] = FromPolar(source[k].amps * (1 + e.ampsPct / 100),
                             -120.0 * k - source[k].angleDeg - e.phaseDeg);
    }

    Readings r;
    r.hz = hz;
    Phasor neutral{};
    for (int k = 0; k < 3; ++k) {
        // Phase pairing: bits 0-1 name the current input, bit 15 reverses it.
        const int word = bank.Get(SimReg::kPairing + k);
        // Low bits 1-3 pick input 0-2, and 0 means the phase's own input. Word 0x8002 gives the
        // reversed current of input 1 (phase B).
        int n = (word & 3) - 1;
        if (n < 0)
            n = k;
        const Phasor current = (word & 0x8000) ? -input[n] : input[n];

        r.volts[k] = std::abs(voltage[k]) * coef(k) / kVoltGain;
        r.amps[k] = std::abs(current) * coef(3 + k) / kAmpGain;
        const Phasor factor(bank.GetSigned(SimReg::kPhaseFactors + 2 * k) / kPhaseUnit,
                            bank.GetSigned(SimReg::kPhaseFactors + 2 * k + 1) / kPhaseUnit);
        const double powerChannel = 1 + errors[k].powerPct / 100;
        // V times conj(I) gives P + jQ. With 230 V, 5 A and a 60 degree lag that is 575 W and
        // about 996 var, at 1150 VA.
        const Phasor power =
            voltage[k] * std::conj(current) * factor * powerChannel * (coef(6 + k) / kPowerGain);

        // Dead zones compare in register units (volts x100, amps x1000). With the default current
        // zone of 10, 0.005 A rounds to 5 and reads 0.
        const bool voltsOn = std::lround(r.volts[k] * 100) >= deadZone(3 + k);
        const bool ampsOn = std::lround(r.amps[k] * 1000) >= deadZone(6 + k);
        if (!voltsOn)
            r.volts[k] = 0;
        if (!ampsOn)
            r.amps[k] = 0;
        // Power stays at zero unless both voltage and current clear their zones, and pf then falls
        // back to 1.0.
        if (voltsOn && ampsOn) {
            r.watts[k] = power.real();
            r.vars[k] = power.imag();
            r.vas[k] = std::abs(power);
        }
        r.pf[k] = r.vas[k] > 0 ? r.watts[k] / r.vas[k] : 1.0;
        r.countsEnergy[k] = std::lround(r.amps[k] * 1000) >= deadZone(k);
        // The neutral sums the coefficient-scaled currents before any dead zone applies. A
        // balanced set therefore cancels to 0 even when each phase reads 5 A.
        neutral += current * (coef(3 + k) / kAmpGain);
    }
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        // Line voltage k is phase k minus the next phase (AB, BC, CA), so 230 V balanced phases
        // give about 398.4 V.
        r.lineVolts[k] = std::abs(voltage[k] - voltage[next]) * coef(10 + k) / kVoltGain;
    }
    r.neutralAmps = std::abs(neutral);
    if (std::lround(r.neutralAmps * 1000) < deadZone(9))
        r.neutralAmps = 0;

    for (int k = 0; k < 3; ++k) {
        r.totalWatts += r.watts[k];
        r.totalVars += r.vars[k];
        r.totalVas += r.vas[k];
        r.voltsAvg += r.volts[k] / 3;
        r.lineVoltsAvg += r.lineVolts[k] / 3;
        r.ampsAvg += r.amps[k] / 3;
    }
    r.totalPf = r.totalVas > 0 ? r.totalWatts / r.totalVas : 1.0;
    // Unbalance is the largest deviation from the average current, in per cent. For 5, 5 and 4 A
    // the average is 4.667 and the worst deviation 0.667, giving 14.3 %, stored as 143. With no
    // current it stays 0.
    if (r.ampsAvg > 0) {
        double worst = 0;
        for (double a : r.amps)
            worst = std::max(worst, std::abs(a - r.ampsAvg));
        r.unbalancePercent = worst / r.ampsAvg * 100.0;
    }
    return r;
}

void ReadingCalculator::Store(const Readings& r, RegisterBank& bank)
{
    for (int k = 0; k < 3; ++k) {
        bank.Set(SimReg::kVoltage + k, Clamp16(r.volts[k] * 100, false));
        bank.Set(SimReg::kLineVoltage + k, Clamp16(r.lineVolts[k] * 100, false));
        bank.Set(SimReg::kCurrent + k, Clamp16(r.amps[k] * 1000, false));
        bank.Set(SimReg::kPower + k, Clamp16(r.watts[k] * 10, true));
        bank.Set(SimReg::kReactive + k, Clamp16(r.vars[k] * 10, true));
        bank.Set(SimReg::kPf + k, Clamp16(r.pf[k] * 1000, true));
        bank.Set(SimReg::kApparent + k, Clamp16(r.vas[k] * 10, false));
    }
    bank.Set(SimReg::kNeutral, Clamp16(r.neutralAmps * 1000, false));
    // The totals are 32-bit signed, clamped to the int32 range by SetSigned32 rather than to 16
    // bits.
    bank.SetSigned32(SimReg::kPowerTotal, std::llround(r.totalWatts * 10));
    bank.SetSigned32(SimReg::kReactiveTotal, std::llround(r.totalVars * 10));
    bank.Set(SimReg::kPfTotal, Clamp16(r.totalPf * 1000, true));
    bank.Set(SimReg::kFrequency, Clamp16(r.hz * 100, false));
    bank.Set(SimReg::kVoltageAvg, Clamp16(r.voltsAvg * 100, false));
    bank.Set(SimReg::kLineVoltageAvg, Clamp16(r.lineVoltsAvg * 100, false));
    bank.Set(SimReg::kCurrentAvg, Clamp16(r.ampsAvg * 1000, false));
    bank.Set(SimReg::kCurrentUnbalance, Clamp16(r.unbalancePercent * 10, false));
    const long long vas = std::llround(r.totalVas * 10);
    // Total apparent power is unsigned 32-bit, so it is clamped to 0..0xFFFFFFFF before the cast.
    bank.Set32(SimReg::kApparentTotal,
               static_cast<std::uint32_t>(std::clamp(vas, 0LL, 0xFFFFFFFFLL)));
}
