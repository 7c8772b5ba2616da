#pragma once

// Short texts on likely wiring faults, from one reading and the phasors drawn from it. Each
// hint fires on one rule with the threshold named below; a phase named by an earlier hint is
// not named again by a later one (a reversed voltage also turns that phase's power negative).
//
//   "Phase C: no voltage"                  its voltage is below kNoVoltageShare of the largest
//   "Phase C: current but no voltage"      the same, while its current flows (kFlowingShare)
//   "Phase B: voltage reversed? ..."       3P4W: both its voltage separations are further than
//                                          kSeparationToleranceDeg from 120°
//   "Va and Vb 95° apart (expected 120°)"  one separation that far from 120°
//   "Phases A and B: currents swapped?"    exchanging the two currents brings both load angles
//                                          within kSwapToleranceDeg of the third phase's, whose
//                                          load angle is within kPlausibleLoadDeg of 0°
//   "Phase B: current reversed?"           its active power is negative while every other loaded
//                                          phase's is positive (kPowerSignShare of its S)
//   "Phase C: power factor 0.42 ..."       its |PF| is below kLowPowerFactor while every other
//                                          loaded phase's is above kGoodPowerFactor
//
// A phase carries load when its apparent power is above kLoadShare of the largest.

#include "PhasorDiagram.h"

#include <string>
#include <vector>

inline constexpr double kNoVoltageShare = 0.10;
inline constexpr double kFlowingShare = 0.05;
inline constexpr double kSeparationToleranceDeg = 20.0;
inline constexpr double kSwapToleranceDeg = 30.0;
inline constexpr double kPlausibleLoadDeg = 60.0;
inline constexpr double kLoadShare = 0.05;
inline constexpr double kPowerSignShare = 0.10;
inline constexpr double kLowPowerFactor = 0.5;
inline constexpr double kGoodPowerFactor = 0.9;

std::vector<std::string> WiringHints(const PhasorInput& in, const PhasorSet& set);
