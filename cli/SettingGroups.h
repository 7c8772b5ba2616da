#pragma once

#include <string>
#include <string_view>
#include <vector>

class SettingBlock;

// The setting blocks by their command-line names: system, relay, phase, alarm-params; set
// also takes the key=value names sysinfo and alarm.
std::vector<std::string> SettingBlockNames();
const SettingBlock* FindSettingBlock(std::string_view name);
