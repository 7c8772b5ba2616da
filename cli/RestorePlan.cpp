/*
 * Turns a parameter snapshot into register writes. Groups picks the groups in GroupNames order and
 * drops link keys unless asked for. CheckAlone tries each group's keys on neutral values, with no
 * meter. Merge lays the keys over what the meter holds, validates each group and keeps only groups
 * whose decoded values change. The caller reads the meter between CheckAlone and Merge, with one
 * register read per group in the same order.
 */
#include "RestorePlan.h"

#include "SettingGroups.h"
#include "settings/SettingKeys.h"

namespace RestorePlan {
namespace {

// Stops at the first key that SettingKeys::Apply refuses and prefixes its reason with the group
// name.
std::optional<std::string> ApplyKeys(const GroupInput& group, FieldValues& values)
{
    for (const auto& [key, text] : group.keys)
        if (auto error = SettingKeys::Apply(*group.block, values, key, text))
            return group.name + ": " + *error;
    return std::nullopt;
}

// The registers as they will be once `write` is stored.
std::vector<int> Overlay(std::vector<int> regs, int blockStart, const RegisterWrite& write)
{
    // A value's index in the block is write.start - blockStart + i. For a block at 100, a write of
    // 3 values from 102 sets regs[2] to regs[4]. Registers outside the block are skipped.
    for (int i = 0; i < write.Count(); ++i) {
        const int at = write.start - blockStart + i;
        if (at >= 0 && at < static_cast<int>(regs.size()))
            regs[static_cast<std::size_t>(at)] = write.values[static_cast<std::size_t>(i)];
    }
    return regs;
}

std::vector<std::string> Changes(const std::string& group, const SettingBlock& block,
                                 const std::vector<int>& before, const std::vector<int>& after)
{
    const auto was = SettingKeys::DecodedLines(block, before);
    const auto will = SettingKeys::DecodedLines(block, after);
    std::vector<std::string> lines;
    // Decoded lines are compared index by index, and only keys whose text differs give a line such
    // as "phase ct: 1 -> 5".
    for (std::size_t i = 0; i < was.size() && i < will.size(); ++i)
        if (was[i].second != will[i].second)
            lines.push_back(group + " " + was[i].first + ": " + was[i].second + " -> " +
                            will[i].second);
    return lines;
}

} // namespace

std::vector<GroupInput> Groups(const ParameterSnapshot::Snapshot& snapshot, bool includeLink)
{
    std::vector<GroupInput> groups;
    for (const std::string& name : ParameterSnapshot::GroupNames()) {
        const auto it = snapshot.groups.find(name);
        if (it == snapshot.groups.end())
            continue;
        // A group stays even when every key was filtered out, e.g. system holding only addr and
        // baud without includeLink.
        GroupInput group{name, FindSettingBlock(name), {}};
        for (const auto& [key, text] : it->second)
            if (includeLink || !ParameterSnapshot::IsLinkKey(name, key))
                group.keys.emplace_back(key, text);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::optional<std::string> CheckAlone(const std::vector<GroupInput>& groups)
{
    for (const GroupInput& group : groups) {
        // Neutral values let each key be judged without the meter's registers.
        FieldValues trial = SettingKeys::NeutralValues(*group.block);
        if (auto error = ApplyKeys(group, trial))
            return error;
        // The phase pairing is judged as a whole, with the meter's pairing for keys not given.
        if (group.keys.size() < group.block->Layout().fields.size() && group.name == "phase")
            continue;
        const SetOutcome outcome = group.block->Validate(trial, {});
        if (outcome.status == SetOutcome::Refused)
            return group.name + ": " + outcome.refusal.text;
    }
    return std::nullopt;
}

Plan Merge(const std::vector<GroupInput>& groups, const std::vector<std::vector<int>>& meter)
{
    Plan plan;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupInput& group = groups[i];
        const SettingBlock& block = *group.block;
        // A group without a matching read gets empty registers.
        const std::vector<int> regs = i < meter.size() ? meter[i] : std::vector<int>{};
        FieldValues values = block.Decode(regs);
        if (values.empty()) {
            plan.refusal = group.name + ": the meter's values were not read";
            // The writes are cleared on every refusal, so a plan never holds both a refusal and
            // writes.
            plan.writes.clear();
            return plan;
        }
        if (auto error = ApplyKeys(group, values)) {
            plan.refusal = *error;
            plan.writes.clear();
            return plan;
        }
        const SetOutcome outcome = block.Validate(values, regs);
        // Any status other than Write refuses the whole plan, including outcomes that are not
        // Refused.
        if (outcome.status != SetOutcome::Write) {
            plan.refusal = group.name + ": " +
                           (outcome.status == SetOutcome::Refused
                                ? outcome.refusal.text
                                : std::string("the meter's values were not accepted"));
            plan.writes.clear();
            return plan;
        }
        // The meter's registers with the write laid over them: the read-back to expect, and the
        // basis for the change lines.
        std::vector<int> expected = Overlay(regs, block.Start(), outcome.write);
        std::vector<std::string> changes = Changes(group.name, block, regs, expected);
        // Unchanged groups are left out, so a file that matches the meter gives a plan with no
        // writes and no refusal.
        if (changes.empty())
            continue;
        plan.writes.push_back(
            {group.name, &block, outcome.write, std::move(expected), std::move(changes)});
    }
    return plan;
}

} // namespace RestorePlan
