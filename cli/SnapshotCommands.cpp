/*
 * Backs up and restores a meter's settings. RunDump reads the identity words and every group from
 * GroupNames, and prints them as one snapshot. RunRestore parses a file and checks it alone, then
 * reads every group from the meter before any write. It merges the file over those values and
 * prints the changes, and stops there on a dry run. Otherwise it writes group by group, comparing
 * each read-back with the planned registers. It stops at the first failure and names the groups
 * already written.
 */
#include "Commands.h"

#include "CommandSupport.h"
#include "ParameterFile.h"
#include "ParameterSnapshot.h"
#include "RestorePlan.h"
#include "SettingGroups.h"
#include "settings/SettingKeys.h"

namespace {

using ParameterSnapshot::GroupNames;

// Serial number (32-bit, low word first), software and hardware version words.
constexpr int kIdentityStart = 9000;
// Six words. Words 0-1 and 4-5 are used below; words 2-3 are not.
constexpr int kIdentityCount = 6;

// "; groups written: system, relay" or "; nothing was written".
std::string WrittenNote(const std::vector<std::string>& written)
{
    // The note is appended to failure messages so the operator knows what already changed.
    if (written.empty())
        return "; nothing was written";
    std::string names;
    for (const std::string& name : written)
        names += (names.empty() ? "" : ", ") + name;
    return "; groups written: " + names;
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
    ParameterSnapshot::Snapshot snapshot;
    snapshot.device = options.link.address;
    // The serial is id[1] as the high word and id[0] as the low word: id[0]=0x5678 and
    // id[1]=0x1234 give 0x12345678.
    snapshot.identity = ParameterSnapshot::Identity{(static_cast<long long>(id[1] & 0xFFFF) << 16) |
                                                        (id[0] & 0xFFFF),
                                                    id[4] & 0xFFFF, id[5] & 0xFFFF};
    for (const std::string& name : GroupNames()) {
        const SettingBlock* block = FindSettingBlock(name);
        std::vector<int> regs;
        if (!link->ReadRegisters(block->Start(), block->Count(), regs))
            return LinkFailed(*link, io);
        // Stored as the same decoded key=value lines that set and restore take.
        snapshot.groups[name] = SettingKeys::DecodedLines(*block, regs);
    }
    PrintJson(io, ParameterSnapshot::ToJson(snapshot));
    return kExitOk;
}

int RunRestore(const GlobalOptions& options, const RestoreOptions& restore, const Streams& io)
{
    std::string text;
    if (auto error = ReadParameterFile(restore.file, &text))
        return Fail(io, kExitRefused, *error);
    std::string error;
    const auto snapshot = ParameterSnapshot::Parse(text, &error);
    if (!snapshot)
        return Fail(io, kExitRefused, restore.file + ": " + error);

    // Every value is judged by the forms' own rules before anything is sent.
    const std::vector<RestorePlan::GroupInput> groups =
        RestorePlan::Groups(*snapshot, restore.includeLink);
    // Refusals that need no meter come before the link is opened.
    if (auto refusal = RestorePlan::CheckAlone(groups))
        return Fail(io, kExitRefused, restore.file + ": " + *refusal);

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    // Every group as the meter holds it, before anything is written: the file's values are
    // judged merged over these, group by group, as the forms judge them.
    std::vector<std::vector<int>> meter;
    // A read failure here leaves the meter untouched, so the message says nothing was written.
    for (const RestorePlan::GroupInput& group : groups) {
        std::vector<int> regs;
        if (!link->ReadRegisters(group.block->Start(), group.block->Count(), regs))
            return Fail(io, kExitFailed,
                        "reading " + group.name + ": " + link->Failure().message +
                            "; nothing was written");
        meter.push_back(std::move(regs));
    }
    const RestorePlan::Plan plan = RestorePlan::Merge(groups, meter);
    if (plan.refusal)
        return Fail(io, kExitRefused, restore.file + ": " + *plan.refusal);

    // The changes are printed before writing, including on a dry run.
    for (const RestorePlan::GroupWrite& group : plan.writes)
        for (const std::string& line : group.changes)
            io.out << line << '\n';
    if (restore.dryRun) {
        io.out << "dry run: nothing written\n" << std::flush;
        return kExitOk;
    }
    std::vector<std::string> written;
    // Writes in plan order. A failed write lists only the earlier groups; a failed or differing
    // read-back also lists the current group, since its write went through.
    for (const RestorePlan::GroupWrite& group : plan.writes) {
        const SettingBlock& block = *group.block;
        if (!link->WriteRegisters(group.write.start, group.write.values))
            return Fail(io, kExitFailed,
                        "writing " + group.name + ": " + link->Failure().message +
                            WrittenNote(written));
        written.push_back(group.name);
        std::vector<int> back;
        if (!link->ReadRegisters(block.Start(), block.Count(), back))
            return Fail(io, kExitFailed,
                        group.name + " written, but the read-back failed: " +
                            link->Failure().message + WrittenNote(written));
        // The whole block must read back exactly as planned.
        if (back != group.expected)
            return Fail(io, kExitFailed,
                        group.name + " written, but the meter reads back other values" +
                            WrittenNote(written));
    }
    io.out << written.size() << " group(s) written\n" << std::flush;
    return kExitOk;
}
