#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>

class SettingBlock;

// How a setting block read from the meter is printed.
//
// Text: one key=value line per field, the value as the form shows it ("relay1_return=5s",
// "wiring=3P4W"); the lines can be given back to `set`.
// JSON: {"device":1,"block":"relay","start":212,"registers":[...],"values":[{"name":
// "relay1_mode","text":"Remote","position":0}, {"name":"relay1_return","text":"5s","value":5,
// "unit":"s"}, ...]}: a list field gives its list position, a typed field its number and unit.
namespace SettingOutput {

std::string TextLines(const SettingBlock& block, std::span<const int> regs);
nlohmann::ordered_json BlockJson(int device, const std::string& name, const SettingBlock& block,
                                 std::span<const int> regs);

} // namespace SettingOutput
