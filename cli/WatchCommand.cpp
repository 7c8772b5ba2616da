#include "Commands.h"

#include "CommandSupport.h"
#include "CsvLog.h"
#include "MonitorBlocks.h"
#include "StopSignal.h"
#include "Timestamp.h"
#include "ValueOutput.h"

#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// Where each poll's values go: a CSV log, JSON lines or text lines.
class WatchOutput
{
public:
    WatchOutput(const GlobalOptions& options, const WatchOptions& watch, const Streams& io)
        : m_options(options), m_block(watch.block), m_io(io)
    {
        if (!watch.csv.empty())
            m_csv.emplace(watch.csv, io.out);
    }

    // Sets up the log before anything is sent: kExitOk, or the code to end with.
    int Open(MonitorBlock block)
    {
        if (m_csv)
            if (auto error = m_csv->Open(MonitorReader::Template(block)))
                return Fail(m_io, kExitRefused, *error);
        return kExitOk;
    }

    // kExitOk, or the code to end with.
    int Put(const std::string& time, const std::vector<DecodedValue>& values)
    {
        if (m_csv) {
            if (!m_csv->Append(time, values))
                return Fail(m_io, kExitFailed, "can't write " + m_csv->Path());
        } else if (m_options.json) {
            nlohmann::ordered_json row = {{"time", time}};
            row.update(ValueOutput::BlockJson(m_options.link.address, m_block, values));
            m_io.out << row.dump() << '\n' << std::flush;
        } else {
            m_io.out << ValueOutput::TextRow(time, values) << '\n' << std::flush;
        }
        return kExitOk;
    }

    // The row or line that says the link was lost here. kExitOk, or the code to end with.
    int PutGap(const std::string& time, const std::string& port)
    {
        if (m_csv) {
            if (!m_csv->AppendGap(time))
                return Fail(m_io, kExitFailed, "can't write " + m_csv->Path());
        } else if (m_options.json) {
            const nlohmann::ordered_json row = {{"time", time}, {"link", "lost"}, {"port", port}};
            m_io.out << row.dump() << '\n' << std::flush;
        } else {
            m_io.out << time << " connection lost: reconnecting to " << port << '\n' << std::flush;
        }
        return kExitOk;
    }

private:
    const GlobalOptions& m_options;
    std::string m_block;
    const Streams& m_io;
    std::optional<CsvLog> m_csv;
};

constexpr int kReopenPeriodMs = 1000;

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

int RunWatch(const GlobalOptions& options, const WatchOptions& watch, const Streams& io)
{
    const MonitorBlockInfo* info = FindMonitorBlock(watch.block);
    if (info == nullptr)
        return Fail(io, kExitRefused, "unknown block '" + watch.block + "'");
    const int intervalMs = watch.intervalMs >= 0 ? watch.intervalMs : info->periodMs;
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    WatchOutput output(options, watch, io);
    if (code = output.Open(info->block); code != kExitOk)
        return code;

    MonitorReader reader(*link, info->block);
    const StopSignal stop;
    int polls = 0;
    int failures = 0;
    auto next = Clock::now();
    while (!stop.Requested()) {
        ++polls;
        std::vector<DecodedValue> values;
        if (reader.Read(values)) {
            const std::string time = IsoLocalTime(std::chrono::system_clock::now());
            if (const int result = output.Put(time, values); result != kExitOk)
                return result;
        } else if (link->Lost()) {
            // The adapter went away: one gap row, then ride through until it is back. The gap
            // is no poll of the meter.
            --polls;
            const std::string time = IsoLocalTime(std::chrono::system_clock::now());
            if (const int result = output.PutGap(time, link->Settings().port); result != kExitOk)
                return result;
            if (!RideThrough(*link, stop, io))
                break;
            next = Clock::now();
            continue;
        } else {
            // A missed poll writes no row: the log never holds a value that did not arrive.
            ++failures;
            Fail(io, kExitFailed, link->Failure().message);
        }
        if (watch.count > 0 && polls >= watch.count)
            break;
        // Polls start on a fixed beat; a poll that overran starts the next one at once.
        next += std::chrono::milliseconds(intervalMs);
        const auto now = Clock::now();
        if (next < now)
            next = now;
        else
            // Rounded up: a wait cut to whole milliseconds would start every poll early.
            stop.WaitFor(
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
    }
    return failures > 0 ? kExitFailed : kExitOk;
}
