#pragma once

#include "MeterLink.h"
#include "views/ViewBlock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The monitoring blocks by their command-line names, and how a command reads each one.

enum class MonitorBlock
{
    Measure,
    Energy,
    Demand,
    Thd,
    Harmonics,
    Alarms,
    Dio
};

struct MonitorBlockInfo
{
    MonitorBlock block;
    const char* name;
    int periodMs; // the polling period of the block's form: watch's default interval
};

// measure, energy, demand, thd, harmonics, alarms, dio.
const std::vector<MonitorBlockInfo>& MonitorBlocks();
const MonitorBlockInfo* FindMonitorBlock(std::string_view name);

std::vector<std::string> MonitorBlockNames();

// Reads one monitoring block into its quantities, as the block's form decodes them. The
// demand block needs the CT ratio: it is read once, on the first Read, as the form does.
class MonitorReader
{
public:
    MonitorReader(MeterLink& link, MonitorBlock block);

    // False with link.Failure() telling why; `out` then holds nothing.
    bool Read(std::vector<DecodedValue>& out);

    // The block's quantities as an all-zero reply decodes them: the names and units a log
    // is set up with before the first poll.
    static std::vector<DecodedValue> Template(MonitorBlock block);

private:
    bool ReadRegs(RegisterBlock block, std::vector<int>& regs);
    bool ReadHarmonics(std::vector<DecodedValue>& out);
    bool ReadDio(std::vector<DecodedValue>& out);

    MeterLink& m_link;
    MonitorBlock m_block;
    std::optional<int> m_ctRatio;
};
