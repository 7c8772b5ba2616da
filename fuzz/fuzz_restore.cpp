// restore's whole check: a parameter file merged over a meter's registers. Whatever the file
// holds, a write stays inside its block with 16-bit values, and restoring the same file onto
// the meter as it then reads changes nothing more.

#include "ParameterSnapshot.h"
#include "RestorePlan.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// A meter as the simulator starts: registers of the four groups, in restore order.
const std::map<std::string, std::vector<int>>& MeterBlocks()
{
    static const std::map<std::string, std::vector<int>> blocks = {
        {"system", {1, 1, 0, 0x1234, 0xABCD, 1}},
        {"relay", {0, 0, 1, 7}},
        {"phase", {1, 2, 3}},
        {"alarm-params", {26400, 0, 17600, 0, 0, 0, 0, 0, 0, 0, 5500, 0, 4500, 0, 0, 0, 0, 1, 0}},
    };
    return blocks;
}

std::vector<std::vector<int>> Read(const std::vector<RestorePlan::GroupInput>& groups,
                                   const std::map<std::string, std::vector<int>>& meter)
{
    std::vector<std::vector<int>> regs;
    for (const auto& group : groups)
        regs.push_back(meter.at(group.name));
    return regs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool includeLink = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    const auto snapshot = ParameterSnapshot::Parse(text, &error);
    if (!snapshot)
        return 0;
    const auto groups = RestorePlan::Groups(*snapshot, includeLink);
    for (const auto& group : groups)
        if (group.block == nullptr)
            __builtin_trap();
    if (auto refusal = RestorePlan::CheckAlone(groups)) {
        if (refusal->empty())
            __builtin_trap();
        return 0;
    }
    std::map<std::string, std::vector<int>> meter = MeterBlocks();
    const RestorePlan::Plan plan = RestorePlan::Merge(groups, Read(groups, meter));
    if (plan.refusal) {
        if (!plan.writes.empty())
            __builtin_trap();
        return 0;
    }
    for (const RestorePlan::GroupWrite& w : plan.writes) {
        const int start = w.block->Start();
        if (w.write.start < start || w.write.start + w.write.Count() > start + w.block->Count() ||
            w.write.Count() == 0 || w.changes.empty())
            __builtin_trap();
        for (int v : w.write.values)
            if (v < 0 || v > 0xFFFF)
                __builtin_trap();
        meter[w.name] = w.expected;
    }
    // Again onto the meter as the writes left it: nothing differs any more.
    const RestorePlan::Plan again = RestorePlan::Merge(groups, Read(groups, meter));
    if (again.refusal || !again.writes.empty())
        __builtin_trap();
    return 0;
}
