#pragma once

// Short texts on likely wiring faults, from one reading and the phasors drawn from it. The
// rules run in this order; a phase named by an earlier hint is left out of the later ones (a
// reversed voltage also turns that phase's power negative).
//
//   "Phase C: no voltage"                  its voltage is below kNoVoltageShare of the largest
//   "Phase C: current but no voltage"      the same, while its current flows (kFlowingShare)
//   "Phase B: voltage reversed? ..."       3P4W: both its voltage separations are further than
//                                          kSeparationToleranceDeg from 120°
//   "Va and Vb 95° apart (expected 120°)"  one separation that far from 120°
//   "Phase B: no current (CT open?)"       3P4W: its voltage is there, its current below
//                                          kFlowingShare of the largest, while both others flow
//   one row of WiringPatterns()            the loaded phases' load angles are the pattern's
//                                          shifts plus one common load angle, each within
//                                          kPatternToleranceDeg, the load angle within
//                                          kPlausibleLoadDeg of 0°; of several such patterns
//                                          the one with the load angle nearest 0°, then the
//                                          earlier row
//   "Phase C: power factor 0.42 ..."       when no pattern applies: its |PF| is below
//                                          kLowPowerFactor while every other loaded phase's is
//                                          above kGoodPowerFactor
//
// A phase carries load when its apparent power is above kLoadShare of the largest; the
// pattern rule needs two loaded phases.

#include "PhasorDiagram.h"

#include <array>
#include <span>
#include <string>
#include <vector>

inline constexpr double kNoVoltageShare = 0.10;
inline constexpr double kFlowingShare = 0.05;
inline constexpr double kSeparationToleranceDeg = 20.0;
inline constexpr double kPatternToleranceDeg = 25.0;
inline constexpr double kPlausibleLoadDeg = 60.0;
inline constexpr double kLoadShare = 0.05;
inline constexpr double kLowPowerFactor = 0.5;
inline constexpr double kGoodPowerFactor = 0.9;

// One way the current and voltage leads can be crossed, by what it does to a balanced load:
// the load angle (voltage minus current) each meter input shows moves by shiftDeg[k].
struct WiringPattern
{
    std::array<int, 3> shiftDeg;
    const char* hint; // nullptr for the sound wiring
};

// The sound wiring first, then reversed CTs, swapped CTs, rotated CTs, exchanged voltage leads.
std::span<const WiringPattern> WiringPatterns();

std::vector<std::string> WiringHints(const PhasorInput& in, const PhasorSet& set);

// The lines the phasor view shows under the picture: the set's note, then its hints, or
// "No wiring fault seen." when it has none.
std::vector<std::string> WiringHintLines(const PhasorSet& set);
