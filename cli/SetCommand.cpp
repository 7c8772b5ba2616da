#include "Commands.h"

#include "CommandSupport.h"
#include "SettingCommands.h"
#include "SettingGroups.h"
#include "SettingOutput.h"
#include "settings/LinkChange.h"
#include "settings/PhaseAdjustCodec.h"
#include "settings/SettingKeys.h"

#include <set>

namespace {

void PrintBlock(const MeterLink& link, bool json, const std::string& name,
                const SettingBlock& block, const std::vector<int>& regs, const Streams& io)
{
    if (json)
        PrintJson(io, SettingOutput::BlockJson(link.Settings().address, name, block, regs));
    else
        io.out << SettingOutput::TextLines(block, regs) << std::flush;
}

std::set<std::string> KeysGiven(const std::vector<std::string>& assignments)
{
    std::set<std::string> keys;
    for (const std::string& a : assignments)
        keys.insert(a.substr(0, a.find('=')));
    return keys;
}

// Whether a refusal found with neutral values in the fields not given stands whatever the
// meter holds. Neutral values switch every check off except the phase pairing, whose three
// choices are checked against each other: there only a complete set can be judged before the
// meter's values are known.
bool RefusalIsFinal(const SettingBlock& block, const std::vector<std::string>& assignments)
{
    if (dynamic_cast<const PhaseAdjustCodec*>(&block) == nullptr)
        return true;
    return KeysGiven(assignments).size() == block.Layout().fields.size();
}

// Reads the block back after a write. A new device address or rate in the system block may
// take effect at once: when the meter no longer answers as before, ask it as it now is.
bool ReadBack(MeterLink& link, const SettingBlock& block, const RegisterWrite& written,
              std::vector<int>& regs, const Streams& io)
{
    if (link.ReadRegisters(block.Start(), block.Count(), regs))
        return true;
    const LinkChange change = LinkChangeOf(written, link.Settings().address, link.Settings().baud);
    if (!change.Any())
        return false;
    const unsigned baud = change.baud != 0 ? change.baud : link.Settings().baud;
    if (!link.Reconfigure(change.address, baud) ||
        !link.ReadRegisters(block.Start(), block.Count(), regs))
        return false;
    io.err << "krv68ctl: the meter now answers as device " << change.address << " at " << baud
           << " baud\n";
    return true;
}

} // namespace

int PrintSettingBlock(MeterLink& link, const GlobalOptions& options, const std::string& name,
                      const Streams& io)
{
    const SettingBlock* block = FindSettingBlock(name);
    if (block == nullptr)
        return Fail(io, kExitRefused, "unknown block '" + name + "'");
    std::vector<int> regs;
    if (!link.ReadRegisters(block->Start(), block->Count(), regs))
        return LinkFailed(link, io);
    PrintBlock(link, options.json, name, *block, regs, io);
    return kExitOk;
}

int RunSet(const GlobalOptions& options, const std::string& group,
           const std::vector<std::string>& assignments, const Streams& io)
{
    const SettingBlock* block = FindSettingBlock(group);
    if (block == nullptr)
        return Fail(io, kExitRefused, "unknown group '" + group + "'");
    if (assignments.empty())
        return Fail(io, kExitRefused, "set " + group + " needs at least one key=value");

    // Everything that can be judged without the meter is judged before anything is sent.
    FieldValues trial = SettingKeys::NeutralValues(*block);
    if (auto error = SettingKeys::ApplyAssignments(*block, trial, assignments))
        return Fail(io, kExitRefused, *error);
    if (RefusalIsFinal(*block, assignments)) {
        const SetOutcome outcome = block->Validate(trial, {});
        if (outcome.status == SetOutcome::Refused)
            return Fail(io, kExitRefused, outcome.refusal.text);
    }

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    // Only the keys given change: the rest is written back as the meter holds it.
    std::vector<int> regs;
    if (!link->ReadRegisters(block->Start(), block->Count(), regs))
        return LinkFailed(*link, io);
    FieldValues values = block->Decode(regs);
    if (auto error = SettingKeys::ApplyAssignments(*block, values, assignments))
        return Fail(io, kExitRefused, *error);
    const SetOutcome outcome = block->Validate(values, regs);
    if (outcome.status == SetOutcome::Refused)
        return Fail(io, kExitRefused, outcome.refusal.text);
    if (outcome.status != SetOutcome::Write)
        return Fail(io, kExitFailed, "the block read from the meter was not accepted");

    if (!link->WriteRegisters(outcome.write.start, outcome.write.values))
        return LinkFailed(*link, io);
    if (!ReadBack(*link, *block, outcome.write, regs, io))
        return Fail(io, kExitFailed,
                    "written, but the read-back failed: " + link->Failure().message);
    PrintBlock(*link, options.json, group, *block, regs, io);
    return kExitOk;
}
