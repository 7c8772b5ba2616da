#pragma once

#include <array>

class RegisterBank;

// One phase of the simulated standard source: RMS voltage and current, and the angle by
// which the current lags its voltage (positive: inductive load, positive reactive power).
struct PhaseSource
{
    double volts = 230.0;
    double amps = 5.0;
    double angleDeg = 0.0;
    // Where the meter's voltage lead of this phase sits, away from its own phase: 0 when wired
    // right; ±120 when the lead is on another phase (B and C leads exchanged: B +240, C -240).
    double voltsShiftDeg = 0.0;
};

// The hidden analogue errors of one phase's front end, before any coefficient: gains of the
// voltage, current and power channels in per cent (the power channel also carries the voltage
// and current errors, since it multiplies their samples) and how many degrees the current
// channel lags more than the current does. A gain calibration takes out the gains, a phase
// calibration the angle.
struct AnalogError
{
    double voltsPct = 0;
    double ampsPct = 0;
    double powerPct = 0;
    double phaseDeg = 0;
};

// What the meter measures from the source, on the transformer secondary, in volts, amperes,
// watts, var and va, after its coefficients, phase pairing and dead zones.
struct Readings
{
    std::array<double, 3> volts{};     // phase voltages
    std::array<double, 3> lineVolts{}; // AB, BC, CA
    std::array<double, 3> amps{};
    double neutralAmps = 0;
    std::array<double, 3> watts{};
    std::array<double, 3> vars{};
    std::array<double, 3> vas{};
    std::array<double, 3> pf{};
    double totalWatts = 0, totalVars = 0, totalVas = 0, totalPf = 1;
    double hz = 0;
    double voltsAvg = 0, lineVoltsAvg = 0, ampsAvg = 0, unbalancePercent = 0;
    std::array<bool, 3> countsEnergy{}; // phase current above its energy dead zone
};

// The meter's measuring front end: turns the source into readings, and readings into the
// measurement registers. A reading is source x coefficient / default coefficient; the phase
// factors (1017-1022, 25000 = 1) rotate each phase's complex power.
class ReadingCalculator
{
public:
    static Readings Compute(const std::array<PhaseSource, 3>& source, double hz,
                            const RegisterBank& bank,
                            const std::array<AnalogError, 3>& errors = {});
    // Writes registers 0-24 and 42-50 (not the energy, relay, alarm or ratio registers).
    static void Store(const Readings& readings, RegisterBank& bank);
};
