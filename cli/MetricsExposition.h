#pragma once

#include "MeterBoard.h"

#include <string>
#include <vector>

// The board in Prometheus' text exposition format (version 0.0.4): one family per quantity,
// named in Prometheus' base units (krv68_voltage_volts, krv68_active_power_watts,
// krv68_energy_import_joules_total, ...), each meter's samples labelled meter="N" and,
// where the quantity has them, phase="a" ... "total". A meter whose latest poll failed has no
// value samples (a scrape never sees a value the meter did not send for that poll); krv68_up
// says whether it answered, and the link counters count answered and failed polls.
namespace MetricsExposition {

std::string Text(const std::vector<MeterBoard::Meter>& meters);

} // namespace MetricsExposition
