#pragma once

// The phasors of the three-phase system from one real-time reading, and what they say about
// the wiring. Angles are in degrees, counter-clockwise positive, in (-180, 180]: voltage A
// sits at 0°, B at about -120° and C at about +120° in a healthy positive-sequence system.

#include <array>
#include <span>
#include <string>
#include <vector>

enum class Wiring
{
    ThreePhase4Wire, // the meter measures Va, Vb, Vc against the neutral
    ThreePhase3Wire  // no neutral: the meter measures the line voltages
};

// What one reading tells the diagram, in the units the real-time view shows (V, A, W, var).
struct PhasorInput
{
    std::array<double, 3> phaseVolts{}; // Va, Vb, Vc
    std::array<double, 3> lineVolts{};  // Vab, Vbc, Vca
    std::array<double, 3> amps{};       // Ia, Ib, Ic
    std::array<double, 3> watts{};      // Pa, Pb, Pc
    std::array<double, 3> vars{};       // Qa, Qb, Qc (positive: inductive, current lagging)
    Wiring wiring = Wiring::ThreePhase4Wire;
};

// One arrow. A reading of zero magnitude, or one whose direction the reading cannot tell,
// draws no arrow.
struct Phasor
{
    bool shown = false;
    double magnitude = 0;
    double angleDeg = 0;
};

struct PhasorSet
{
    // Va, Vb, Vc in 3P4W; Vab, Vbc, Vca in 3P3W (lineVoltages true).
    std::array<Phasor, 3> voltages{};
    std::array<Phasor, 3> currents{}; // Ia, Ib, Ic
    bool lineVoltages = false;
    // Angle from voltage k to voltage k+1 (A to B, B to C, C to A), measured clockwise, from
    // the magnitudes by the law of cosines; 120° in a balanced system. Valid only where
    // separationKnown[k].
    std::array<double, 3> separation{};
    std::array<bool, 3> separationKnown{};
    // Short texts on likely wiring faults (see PhasorHints.h); empty when nothing stands out.
    std::vector<std::string> hints;
    // What the diagram shows when that is not the plain phase voltages, else empty.
    std::string note;
};

// The arrows and the hints for one reading.
PhasorSet ComputePhasors(const PhasorInput& in);

// The quantities of a decoded real-time block (register i at index i, 51 registers), scaled by
// the CT and PT ratios as the real-time view shows them. A short block gives all zeros.
PhasorInput PhasorInputFromRegisters(std::span<const int> regs, Wiring wiring);

// "Va", "Vb", "Vc" or "Vab", "Vbc", "Vca"; "Ia", "Ib", "Ic".
const char* VoltagePhasorName(bool lineVoltages, int k);
const char* CurrentPhasorName(int k);

// The label of an arrow: its name and its angle in whole degrees ("Ib -120°"), UTF-8.
std::string PhasorLabel(const char* name, const Phasor& p);

// The angle wrapped into (-180, 180].
double WrapDegrees(double deg);
