#pragma once

// The energy counters: 12 holding registers from 25, six unsigned 32-bit counters (low word
// first) in units of 0.1 kWh / 0.1 kvarh, and the meter's energy-clear command.

#include "ViewBlock.h"

#include <span>
#include <vector>

inline constexpr RegisterBlock kEnergyBlock{25, 12};
inline constexpr int kEnergyPeriodMs = 1000;
inline constexpr int kEnergyPeriodAfterClearMs = 500;
inline constexpr int kEnergyClearRegister = 252;
inline constexpr int kEnergyClearValue = 78;
// Asked before the command goes out: the counters cannot be had back.
inline constexpr const char* kEnergyClearQuestion =
    "Clear the energy counters of the meter? This cannot be undone.";

// 4 rows × 3 columns, editable (the settings set-up); "kWh"/"kvarh" over the columns and
// "Imp"/"Exp"/"Tot" down the rows.
const ViewGridLayout& EnergyGrid();

// The six counter cells in the order the form writes them: (1,1) (2,1) (3,1) (1,2) (2,2)
// (3,2), each "%0.1f" then "kWh" or "kvarh". `regs` must be exactly the registers the reply
// carried; a reply short of the 12-register block gives no cells.
std::vector<CellValue> DecodeEnergyCells(std::span<const int> regs);

// EPimp, EPexp, EPtot (kWh), EQimp, EQexp, EQtot (kvarh); empty for a short reply.
std::vector<DecodedValue> ListEnergyValues(std::span<const int> regs);
