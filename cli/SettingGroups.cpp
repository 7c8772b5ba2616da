#include "SettingGroups.h"

#include "settings/SettingKeys.h"

namespace {

struct SettingName
{
    const char* cli;
    const char* key; // the block's name in SettingKeys
};

// The first four names are the ones help texts show.
constexpr SettingName kSettingNames[] = {
    {"system", "sysinfo"},     {"relay", "relay"},     {"phase", "phase"},
    {"alarm-params", "alarm"}, {"sysinfo", "sysinfo"}, {"alarm", "alarm"},
};
constexpr int kShownNames = 4;

} // namespace

std::vector<std::string> SettingBlockNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kShownNames; ++i)
        names.emplace_back(kSettingNames[i].cli);
    return names;
}

const SettingBlock* FindSettingBlock(std::string_view name)
{
    for (const SettingName& n : kSettingNames)
        if (name == n.cli)
            return SettingKeys::FindBlock(n.key);
    return nullptr;
}
