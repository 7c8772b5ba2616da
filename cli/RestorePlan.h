#pragma once

#include "ParameterSnapshot.h"
#include "settings/SettingBlock.h"

#include <optional>
#include <string>
#include <vector>

// restore's whole check, apart from the link: which groups of a parameter file to restore,
// whether each value stands by itself, and, merged over what the meter holds, what to write.
namespace RestorePlan {

// One group of the file: the keys to restore (the link keys only when asked for).
struct GroupInput
{
    std::string name;
    const SettingBlock* block = nullptr;
    ParameterSnapshot::KeyTexts keys;
};

// The file's groups in restore order.
std::vector<GroupInput> Groups(const ParameterSnapshot::Snapshot& snapshot, bool includeLink);

// Each value judged on its own, before the meter is asked anything ("5abc" in a number, a
// choice not in the list, a limit out of its range): "group: reason", or nothing.
std::optional<std::string> CheckAlone(const std::vector<GroupInput>& groups);

// The write of one group whose values change.
struct GroupWrite
{
    std::string name;
    const SettingBlock* block = nullptr;
    RegisterWrite write;
    std::vector<int> expected;        // the block as it reads back once written
    std::vector<std::string> changes; // "group key: old -> new"
};

struct Plan
{
    std::optional<std::string> refusal; // "group: reason": nothing may be written
    std::vector<GroupWrite> writes;     // in restore order; groups that do not change left out
};

// The file's values merged over the meter's: meter[i] is the read of groups[i]. Every group is
// checked with every rule of its form before the plan holds any write, so a refusal in the
// last group leaves the first unwritten.
Plan Merge(const std::vector<GroupInput>& groups, const std::vector<std::vector<int>>& meter);

} // namespace RestorePlan
