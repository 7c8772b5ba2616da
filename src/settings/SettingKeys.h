#pragma once

#include "SettingBlock.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// key=value access to the setting blocks, for krv68ctl.
//
// A set from the command line goes: read the block, Decode() it (the meter's current values),
// Apply() each key=value given, Validate() with that read as lastRead, and send the write,
// so keys not given keep the meter's values and every check of the forms applies unchanged.
//
// Blocks and keys:
//   sysinfo  ct, wiring, addr, baud
//   relay    relay1_mode, relay1_return, relay2_mode, relay2_return
//   phase    voltage1, voltage2, voltage3
//   alarm    volt_upper, volt_upper_delay, volt_lower, volt_lower_delay, curr_upper,
//            curr_upper_delay, curr_lower, curr_lower_delay, freq_upper, freq_upper_delay,
//            freq_lower, freq_lower_delay, power_upper, power_upper_delay, phase_loss, di1_off
namespace SettingKeys {

// The block of that name, or nullptr.
const SettingBlock* FindBlock(std::string_view name);
// "sysinfo", "relay", "phase", "alarm".
std::vector<std::string> BlockNames();

// The block's defaults with every empty text field set to "0": values that switch every
// check of the block off (limits 0, valid ratios and choices), except the phase pairing, whose
// choices are checked against each other. Assignments applied over them are judged on their
// own, before the meter's values are known.
FieldValues NeutralValues(const SettingBlock& block);

// Sets the field `key` of `values` (one per field, as Decode() or Defaults() gives them; a
// shorter vector is extended). A text field takes `value` as the operator would type it
// (Validate() reads it whole, with the unit the form shows allowed after it). A combo field takes
// one of its options or aliases, ignoring case and surrounding blanks ("9600", "alarm", "3P3W",
// "2R"). Returns an error text for an unknown key or a value that names no option, and then leaves
// `values` unchanged.
std::optional<std::string> Apply(const SettingBlock& block, FieldValues& values,
                                 std::string_view key, std::string_view value);

// The same for one "key=value" argument.
std::optional<std::string> ApplyAssignment(const SettingBlock& block, FieldValues& values,
                                           std::string_view assignment);

// Every "key=value" in turn; the first error text, if any (the values applied before it stay).
std::optional<std::string> ApplyAssignments(const SettingBlock& block, FieldValues& values,
                                            const std::vector<std::string>& assignments);

// The block decoded from a read, as (key, text) in field order: a text field as the form shows
// it ("220.00V", "5s"), a combo as its option text, "数据有误" for a code outside the list;
// surrounding blanks trimmed. Empty when regs holds fewer than the block's registers.
std::vector<std::pair<std::string, std::string>> DecodedLines(const SettingBlock& block,
                                                              std::span<const int> regs);

} // namespace SettingKeys
