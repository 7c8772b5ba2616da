#pragma once

#include "FactoryCommands.h"
#include "factory/CalibrationCodec.h"

#include <optional>
#include <string>

// The test point and standard source of a factory run, checked: what the workbench's radio
// groups and its standard-source dialog hold.
struct FactoryPoint
{
    Calib::SourceSettings source; // confirmed: line voltages are phase × 1.732
    Calib::TestPoint point;
};

// Reads the options; the refusal message when one is not what the workbench offers.
// `defaultAngle` is the power factor used when none is given.
std::optional<std::string> ParseFactoryPoint(const FactoryPointOptions& options, int defaultAngle,
                                             FactoryPoint& out);

// The button caption of a choice: "100%", "20%", "0.5L".
std::string StepText(const Calib::RadioGroup& group, int index);
