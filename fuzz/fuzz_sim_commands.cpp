// Feeds arbitrary lines to the simulator's standard-input commands. Besides memory errors it
// traps on a refusal without a reason.

#include "MeterSimulator.h"
#include "SimCommand.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MeterSimulator sim; // the model only: never started
    const std::string line(reinterpret_cast<const char*>(data), size);
    const SimCommandResult r = ApplySimCommand(sim, line);
    if (!r.ok && r.message.empty())
        __builtin_trap();
    sim.ClearFaults();
    return 0;
}
