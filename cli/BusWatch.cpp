#include "AddressList.h"
#include "BusPoller.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "StopSignal.h"
#include "Timestamp.h"
#include "ValueOutput.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void PutReading(const GlobalOptions& options, const std::string& block, const std::string& time,
                const BusPoller::Reading& reading, const Streams& io)
{
    if (options.json) {
        nlohmann::ordered_json row = {{"time", time}};
        row.update(ValueOutput::BlockJson(reading.address, block, reading.values));
        io.out << row.dump() << '\n' << std::flush;
    } else {
        io.out << "device " << reading.address << ' ' << ValueOutput::TextRow(time, reading.values)
               << '\n'
               << std::flush;
    }
}

} // namespace

int RunBusWatch(const GlobalOptions& options, const WatchOptions& watch, const Streams& io)
{
    std::vector<int> addresses;
    if (const auto refusal = ParseAddressList(watch.addresses, &addresses))
        return Fail(io, kExitRefused, *refusal);
    if (addresses.size() == 1) {
        GlobalOptions one = options;
        one.link.address = addresses.front();
        WatchOptions single = watch;
        single.addresses.clear();
        return RunWatch(one, single, io);
    }
    const MonitorBlockInfo* info = FindMonitorBlock(watch.block);
    if (info == nullptr)
        return Fail(io, kExitRefused, "unknown block '" + watch.block + "'");
    if (!watch.csv.empty())
        return Fail(io, kExitRefused, "--csv logs one meter: give one address, or use --json");
    GlobalOptions busOptions = options;
    // A silent meter costs one reply window a round, not the others' turns.
    if (!options.retriesGiven)
        busOptions.link.retries = 0;
    const int intervalMs = watch.intervalMs >= 0 ? watch.intervalMs : info->periodMs;
    int code = kExitOk;
    const auto link = OpenLink(busOptions, io, &code);
    if (!link)
        return code;

    BusPoller poller(*link, info->block, addresses);
    const StopSignal stop;
    std::vector<BusPoller::Reading> readings;
    int rounds = 0;
    int failures = 0;
    auto next = Clock::now();
    while (!stop.Requested()) {
        ++rounds;
        if (!poller.Round(&readings))
            return LinkFailed(*link, io);
        for (const BusPoller::Reading& reading : readings) {
            if (reading.ok) {
                PutReading(options, watch.block, IsoLocalTime(std::chrono::system_clock::now()),
                           reading, io);
            } else {
                ++failures;
                Fail(io, kExitFailed, reading.failure);
            }
        }
        if (watch.count > 0 && rounds >= watch.count)
            break;
        next += std::chrono::milliseconds(intervalMs);
        const auto now = Clock::now();
        if (next < now)
            next = now;
        else
            stop.WaitFor(
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
    }
    return failures > 0 ? kExitFailed : kExitOk;
}
