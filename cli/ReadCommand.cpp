/*
 * Runs `read`. The block name is checked against the monitor blocks and then the setting blocks
 * before any link is opened, so an unknown name is refused without touching the port. A monitor
 * block is read once and printed as JSON or text lines. A setting block is handed to
 * PrintSettingBlock.
 */
#include "Commands.h"

#include "CommandSupport.h"
#include "MonitorBlocks.h"
#include "SettingCommands.h"
#include "SettingGroups.h"
#include "ValueOutput.h"

namespace {

int ReadMonitor(MeterLink& link, const GlobalOptions& options, const MonitorBlockInfo& info,
                const Streams& io)
{
    MonitorReader reader(link, info.block);
    std::vector<DecodedValue> values;
    // On a failed read, LinkFailed reports the link's failure and gives the exit code.
    if (!reader.Read(values))
        return LinkFailed(link, io);
    if (options.json)
        PrintJson(io, ValueOutput::BlockJson(options.link.address, info.name, values));
    else
        io.out << ValueOutput::TextLines(values) << std::flush;
    return kExitOk;
}

} // namespace

int RunRead(const GlobalOptions& options, const std::string& block, const Streams& io)
{
    const MonitorBlockInfo* monitor = FindMonitorBlock(block);
    if (!monitor && !FindSettingBlock(block))
        return Fail(io, kExitRefused, "unknown block '" + block + "'");
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    return monitor ? ReadMonitor(*link, options, *monitor, io)
                   : PrintSettingBlock(*link, options, block, io);
}
