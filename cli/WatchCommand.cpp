#include "Commands.h"

#include "CommandSupport.h"
#include "CsvLog.h"
#include "MonitorBlocks.h"
#include "Timestamp.h"
#include "ValueOutput.h"
#include "WatchLoop.h"

#include <chrono>
#include <optional>

namespace {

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
        } else {
            m_io.out << LinkGapLine(m_options.json, time, port) << '\n' << std::flush;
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
    int failures = 0;
    const auto poll = [&]() -> WatchLoop::Step {
        std::vector<DecodedValue> values;
        if (reader.Read(values))
            return {output.Put(IsoLocalTime(std::chrono::system_clock::now()), values)};
        // The adapter went away: the loop writes one gap row and rides through.
        if (link->Lost())
            return {kExitOk, true};
        // A missed poll writes no row: the log never holds a value that did not arrive.
        ++failures;
        Fail(io, kExitFailed, link->Failure().message);
        return {};
    };
    const auto gap = [&](const std::string& time) {
        return output.PutGap(time, link->Settings().port);
    };
    if (code = WatchLoop(*link, io, intervalMs, watch.count).Run(poll, gap); code != kExitOk)
        return code;
    return failures > 0 ? kExitFailed : kExitOk;
}
