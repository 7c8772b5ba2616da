#include "WatchLoop.h"

#include "StopSignal.h"
#include "Timestamp.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReopenPeriodMs = 1000;

std::string Now()
{
    return IsoLocalTime(std::chrono::system_clock::now());
}

// Tries to open the port again once a second until it opens (true) or a stop is requested.
bool RideThrough(MeterLink& link, const StopSignal& stop, const Streams& io)
{
    const std::string& port = link.Settings().port;
    io.err << "krv68ctl: connection lost: reconnecting to " << port << '\n' << std::flush;
    for (;;) {
        if (stop.WaitFor(kReopenPeriodMs))
            return false;
        if (link.Reopen()) {
            io.err << "krv68ctl: connection back on " << port << '\n' << std::flush;
            return true;
        }
    }
}

} // namespace

WatchLoop::WatchLoop(MeterLink& link, const Streams& io, int intervalMs, int count)
    : m_link(link), m_io(io), m_intervalMs(intervalMs), m_count(count)
{
}

int WatchLoop::Run(const PollFn& poll, const GapFn& gap)
{
    const StopSignal stop;
    int polls = 0;
    auto next = Clock::now();
    while (!stop.Requested()) {
        const Step step = poll();
        if (step.code != kExitOk)
            return step.code;
        if (step.linkLost) {
            if (const int code = gap(Now()); code != kExitOk)
                return code;
            if (!RideThrough(m_link, stop, m_io))
                break;
            next = Clock::now();
            continue;
        }
        if (m_count > 0 && ++polls >= m_count)
            break;
        // Polls start on a fixed beat; a poll that overran starts the next one at once.
        next += std::chrono::milliseconds(m_intervalMs);
        const auto now = Clock::now();
        if (next < now)
            next = now;
        else
            // Rounded up: a wait cut to whole milliseconds would start every poll early.
            stop.WaitFor(
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
    }
    return kExitOk;
}

std::string LinkGapLine(bool json, const std::string& time, const std::string& port)
{
    if (json) {
        const nlohmann::ordered_json row = {{"time", time}, {"link", "lost"}, {"port", port}};
        return row.dump();
    }
    return time + " connection lost: reconnecting to " + port;
}
