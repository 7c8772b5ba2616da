#include "Commands.h"

#include "CommandSupport.h"
#include "ParameterSnapshot.h"
#include "SettingGroups.h"
#include "SettingOutput.h"
#include "settings/SettingKeys.h"

#include <fstream>
#include <sstream>

namespace {

using ParameterSnapshot::GroupNames;

// Serial number (32-bit, low word first), software and hardware version words.
constexpr int kIdentityStart = 9000;
constexpr int kIdentityCount = 6;

// A group checked against the file before anything is sent: the assignments to apply.
struct Planned
{
    std::string name;
    const SettingBlock* block = nullptr;
    std::vector<std::string> assignments;
};

// The registers as they will be once `write` is stored.
std::vector<int> Overlay(std::vector<int> regs, int blockStart, const RegisterWrite& write)
{
    for (int i = 0; i < write.Count(); ++i) {
        const int at = write.start - blockStart + i;
        if (at >= 0 && at < static_cast<int>(regs.size()))
            regs[static_cast<std::size_t>(at)] = write.values[static_cast<std::size_t>(i)];
    }
    return regs;
}

// "group key: old -> new" for every field whose text changes.
std::vector<std::string> Changes(const std::string& group, const SettingBlock& block,
                                 const std::vector<int>& before, const std::vector<int>& after)
{
    const auto was = ParameterSnapshot::SplitLines(SettingOutput::TextLines(block, before));
    const auto will = ParameterSnapshot::SplitLines(SettingOutput::TextLines(block, after));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < was.size() && i < will.size(); ++i)
        if (was[i].second != will[i].second)
            lines.push_back(group + " " + was[i].first + ": " + was[i].second + " -> " +
                            will[i].second);
    return lines;
}

} // namespace

int RunDump(const GlobalOptions& options, const Streams& io)
{
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    std::vector<int> id;
    if (!link->ReadRegisters(kIdentityStart, kIdentityCount, id))
        return LinkFailed(*link, io);
    nlohmann::ordered_json doc = {
        {"format", ParameterSnapshot::kFormat},
        {"version", ParameterSnapshot::kVersion},
        {"device", options.link.address},
        {"identity",
         {{"serial", id[0] | (id[1] << 16)}, {"software", id[4]}, {"hardware", id[5]}}}};
    nlohmann::ordered_json groups = nlohmann::ordered_json::object();
    for (const std::string& name : GroupNames()) {
        const SettingBlock* block = FindSettingBlock(name);
        std::vector<int> regs;
        if (!link->ReadRegisters(block->Start(), block->Count(), regs))
            return LinkFailed(*link, io);
        nlohmann::ordered_json keys = nlohmann::ordered_json::object();
        for (const auto& [key, text] :
             ParameterSnapshot::SplitLines(SettingOutput::TextLines(*block, regs)))
            keys[key] = text;
        groups[name] = keys;
    }
    doc["groups"] = groups;
    PrintJson(io, doc);
    return kExitOk;
}

int RunRestore(const GlobalOptions& options, const RestoreOptions& restore, const Streams& io)
{
    std::ifstream file(restore.file);
    if (!file)
        return Fail(io, kExitRefused, "can't read " + restore.file);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto snapshot = ParameterSnapshot::Parse(text.str(), &error);
    if (!snapshot)
        return Fail(io, kExitRefused, restore.file + ": " + error);

    // Every value is judged by the forms' own rules before anything is sent.
    std::vector<Planned> plan;
    for (const std::string& name : GroupNames()) {
        const auto it = snapshot->groups.find(name);
        if (it == snapshot->groups.end())
            continue;
        Planned group{name, FindSettingBlock(name), {}};
        for (const std::string& a : it->second)
            if (restore.includeLink ||
                !ParameterSnapshot::IsLinkKey(name, a.substr(0, a.find('='))))
                group.assignments.push_back(a);
        FieldValues trial = group.block->Defaults();
        if (auto refusal = SettingKeys::ApplyAssignments(*group.block, trial, group.assignments))
            return Fail(io, kExitRefused, restore.file + ": " + name + ": " + *refusal);
        const SetOutcome outcome = group.block->Validate(trial, {});
        if (outcome.status == SetOutcome::Refused)
            return Fail(io, kExitRefused, restore.file + ": " + name + ": " + outcome.refusal.text);
        plan.push_back(std::move(group));
    }

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    int written = 0;
    for (const Planned& group : plan) {
        const SettingBlock& block = *group.block;
        std::vector<int> regs;
        if (!link->ReadRegisters(block.Start(), block.Count(), regs))
            return LinkFailed(*link, io);
        FieldValues values = block.Decode(regs);
        if (auto refusal = SettingKeys::ApplyAssignments(block, values, group.assignments))
            return Fail(io, kExitRefused, group.name + ": " + *refusal);
        const SetOutcome outcome = block.Validate(values, regs);
        if (outcome.status == SetOutcome::Refused)
            return Fail(io, kExitRefused, group.name + ": " + outcome.refusal.text);
        if (outcome.status != SetOutcome::Write)
            return Fail(io, kExitFailed, group.name + ": the block read was not accepted");
        const std::vector<int> expected = Overlay(regs, block.Start(), outcome.write);
        const std::vector<std::string> changes = Changes(group.name, block, regs, expected);
        if (changes.empty())
            continue;
        for (const std::string& line : changes)
            io.out << line << '\n';
        if (restore.dryRun)
            continue;
        if (!link->WriteRegisters(outcome.write.start, outcome.write.values))
            return LinkFailed(*link, io);
        std::vector<int> back;
        if (!link->ReadRegisters(block.Start(), block.Count(), back))
            return Fail(io, kExitFailed,
                        group.name +
                            " written, but the read-back failed: " + link->Failure().message);
        if (back != expected)
            return Fail(io, kExitFailed,
                        group.name + " written, but the meter reads back other values");
        ++written;
    }
    io.out << (restore.dryRun ? "dry run: nothing written"
                              : std::to_string(written) + " group(s) written")
           << '\n'
           << std::flush;
    return kExitOk;
}
