#pragma once

#include "views/ViewBlock.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// How the quantities of a monitoring block are printed.
//
// Text: one quantity per line, its name and the text its form shows ("Va 230.15V").
// JSON: the numbers with their units:
//   {"device":1,"block":"measure","values":[{"name":"Va","value":230.15,"unit":"V",
//    "text":"230.15V"}, ...]}
// Watch prints one line or one JSON object per poll, with the poll's time in front.
namespace ValueOutput {

std::string TextLines(const std::vector<DecodedValue>& values);
// "2024-05-01T12:00:00.250+02:00 Va 230.15V Vb 230.10V ..."
std::string TextRow(const std::string& time, const std::vector<DecodedValue>& values);

nlohmann::ordered_json ValuesJson(const std::vector<DecodedValue>& values);
nlohmann::ordered_json BlockJson(int device, const std::string& block,
                                 const std::vector<DecodedValue>& values);

// The number of a quantity as its form shows it, without the unit ("230.15" of "230.15V");
// the value itself for states ("1" for "ON").
std::string NumberText(const DecodedValue& value);

} // namespace ValueOutput
