#pragma once

#include "FactoryPoint.h"
#include "factory/CalibrationRun.h"

#include <nlohmann/json.hpp>

#include <string>

// How krv68ctl factory prints a meter test and a calibration.
//
// The test table: a line naming the test point, a header, one line per quantity row (number,
// English name, expected, meter, unit, allowed %, relative error %, reference error %, verdict,
// the texts as the workbench shows them), then "result: OK" or "result: NG" with the rows that
// failed ("result (rows 1-12): ..." when only some rows are judged). JSON:
// {"point":{...},"rows":[{"row":1,"name":"Ua","item":"A相电压","expected":
// "220.00","meter":"220.01","unit":"V","allowed":"0.2","relative":"0.005","reference":"",
// "verdict":"OK"}, ...],"judged":[1,19],"ok":true}.
namespace FactoryOutput {

// The quantity rows whose verdicts count, first to last (1-19).
struct JudgedRows
{
    int first = 1;
    int last = Calib::kQuantities;
};
// After a calibration, the rows its coefficients set: the gains correct the voltages, line
// voltages, currents and active powers (rows 1-12); the phase factors the active and reactive
// powers and the power factors (rows 10-18). The reactive rows stay NG after the gain step
// until the phase step has run.
JudgedRows RowsOf(Calib::RunMode mode);

// Whether every judged row of the tick is OK.
bool AllOk(const Calib::TickResult& tick, JudgedRows rows = {});

std::string TestText(const FactoryPoint& point, const Calib::TickResult& tick,
                     JudgedRows rows = {});
nlohmann::ordered_json TestJson(const FactoryPoint& point, const Calib::TickResult& tick,
                                JudgedRows rows = {});

// What a calibration wrote: for the gains "c0 Ua 18500 -> 17961" per calibrated coefficient
// (before: the block read after the tenth sample), for the phase "Xa 24987" per factor.
std::string WrittenText(Calib::RunMode mode, const Calib::WriteBlock& write,
                        std::span<const int> before);
nlohmann::ordered_json WrittenJson(Calib::RunMode mode, const Calib::WriteBlock& write,
                                   std::span<const int> before);

} // namespace FactoryOutput
