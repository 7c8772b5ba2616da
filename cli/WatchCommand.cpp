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

private:
    const GlobalOptions& m_options;
    std::string m_block;
    const Streams& m_io;
    std::optional<CsvLog> m_csv;
};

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
