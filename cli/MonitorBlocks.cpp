/*
 * Names the monitoring blocks and reads one over a MeterLink, turning its raw registers into
 * decoded quantities with that block's codec. MonitorBlocks holds the fixed name-to-block table
 * that FindMonitorBlock searches and MonitorBlockNames lists. A MonitorReader is bound to one link
 * and one block. Each Read issues that block's register or input requests, stops at the first
 * failed request, and hands the words to the codec. Template decodes an all-zero reply of the same
 * sizes and in the same order, so its quantities line up with those a Read returns.
 */
#include "MonitorBlocks.h"

#include "views/AlarmCodec.h"
#include "views/DemandCodec.h"
#include "views/DioCodec.h"
#include "views/EnergyCodec.h"
#include "views/HarmonicCodec.h"
#include "views/MeasureItems.h"
#include "views/ThdCodec.h"

const std::vector<MonitorBlockInfo>& MonitorBlocks()
{
    // A function-local static is built once, on the first call, and returned by reference, so the
    // pointers FindMonitorBlock hands out stay valid for the rest of the run. The order here is
    // the order MonitorBlockNames lists.
    static const std::vector<MonitorBlockInfo> blocks = {
        {MonitorBlock::Measure, "measure", kMeasurePeriodMs},
        {MonitorBlock::Energy, "energy", kEnergyPeriodMs},
        {MonitorBlock::Demand, "demand", kDemandPeriodMs},
        {MonitorBlock::Thd, "thd", kHarmonicPeriodMs},
        {MonitorBlock::Harmonics, "harmonics", kHarmonicPeriodMs},
        {MonitorBlock::Alarms, "alarms", kAlarmPeriodMs},
        {MonitorBlock::Dio, "dio", kDioPeriodMs},
    };
    return blocks;
}

const MonitorBlockInfo* FindMonitorBlock(std::string_view name)
{
    // The name must match exactly, including case. An unknown name such as "Measure" or "" gives
    // nullptr.
    for (const MonitorBlockInfo& info : MonitorBlocks())
        if (name == info.name)
            return &info;
    return nullptr;
}

std::vector<std::string> MonitorBlockNames()
{
    std::vector<std::string> names;
    for (const MonitorBlockInfo& info : MonitorBlocks())
        names.emplace_back(info.name);
    return names;
}

MonitorReader::MonitorReader(MeterLink& link, MonitorBlock block) : m_link(link), m_block(block) {}

bool MonitorReader::ReadRegs(RegisterBlock block, std::vector<int>& regs)
{
    return m_link.ReadRegisters(block.start, block.count, regs);
}

bool MonitorReader::Read(std::vector<DecodedValue>& out)
{
    // `out` is cleared first, so every failing path, each of which returns before assigning,
    // leaves `out` empty.
    out.clear();
    std::vector<int> regs;
    switch (m_block) {
    case MonitorBlock::Measure:
        if (!ReadRegs(kMeasureBlock, regs))
            return false;
        out = ListMeasureValues(regs);
        break;
    case MonitorBlock::Energy:
        if (!ReadRegs(kEnergyBlock, regs))
            return false;
        out = ListEnergyValues(regs);
        break;
    case MonitorBlock::Demand:
        // The CT ratio is requested only while m_ctRatio holds no value. Once it is set, each
        // later Read makes one request instead of two.
        if (!m_ctRatio) {
            if (!ReadRegs(kDemandCtBlock, regs))
                return false;
            m_ctRatio = DemandCtRatio(regs);
        }
        if (!ReadRegs(kDemandBlock, regs))
            return false;
        out = ListDemandValues(regs, m_ctRatio.value_or(0));
        break;
    case MonitorBlock::Thd:
        if (!ReadRegs(kThdBlock, regs))
            return false;
        out = ListThdValues(regs);
        break;
    case MonitorBlock::Harmonics:
        // The harmonic and DIO paths fill `out` themselves and return their own result.
        return ReadHarmonics(out);
    case MonitorBlock::Alarms:
        if (!ReadRegs(kAlarmBlock, regs))
            return false;
        out = ListAlarmValues(regs);
        break;
    case MonitorBlock::Dio:
        return ReadDio(out);
    }
    return true;
}

std::vector<DecodedValue> MonitorReader::Template(MonitorBlock block)
{
    // The zero words are sized like each real request, so each codec gets the register count it
    // decodes.
    const auto zeros = [](RegisterBlock b) { return std::vector<int>(b.count, 0); };
    std::vector<DecodedValue> values;
    switch (block) {
    case MonitorBlock::Measure:
        return ListMeasureValues(zeros(kMeasureBlock));
    case MonitorBlock::Energy:
        return ListEnergyValues(zeros(kEnergyBlock));
    case MonitorBlock::Demand:
        return ListDemandValues(zeros(kDemandBlock), 1);
    case MonitorBlock::Thd:
        return ListThdValues(zeros(kThdBlock));
    case MonitorBlock::Harmonics:
        // This uses the same page and phase order as ReadHarmonics, so template entries match a
        // read's entries one to one.
        for (HarmonicPage page : {HarmonicPage::Voltage, HarmonicPage::Current})
            for (int phase = 0; phase < kHarmonicPhases; ++phase) {
                const auto v = ListHarmonicValues(page, phase, zeros(HarmonicBlock(page, phase)));
                values.insert(values.end(), v.begin(), v.end());
            }
        return values;
    case MonitorBlock::Alarms:
        return ListAlarmValues(zeros(kAlarmBlock));
    case MonitorBlock::Dio:
        // Inputs come first, then relays, the same order in which ReadDio appends them.
        values = ListInputValues(zeros(kDioInputsBlock));
        for (const DecodedValue& v : ListRelayValues(zeros(kDioRelayStateBlock)))
            values.push_back(v);
        return values;
    }
    return values;
}

bool MonitorReader::ReadHarmonics(std::vector<DecodedValue>& out)
{
    // One phase per request, as the harmonic pages read them.
    std::vector<int> regs;
    for (HarmonicPage page : {HarmonicPage::Voltage, HarmonicPage::Current}) {
        for (int phase = 0; phase < kHarmonicPhases; ++phase) {
            // One failed request discards the phases already decoded, so a partial harmonics read
            // never reaches the caller.
            if (!ReadRegs(HarmonicBlock(page, phase), regs)) {
                out.clear();
                return false;
            }
            const std::vector<DecodedValue> values = ListHarmonicValues(page, phase, regs);
            out.insert(out.end(), values.begin(), values.end());
        }
    }
    return true;
}

bool MonitorReader::ReadDio(std::vector<DecodedValue>& out)
{
    std::vector<int> bits;
    std::vector<int> regs;
    // The relay registers are requested only after the inputs answer. On either failure `out`
    // stays as Read left it, which is empty.
    if (!m_link.ReadInputs(kDioInputsBlock.start, kDioInputsBlock.count, bits) ||
        !ReadRegs(kDioRelayStateBlock, regs))
        return false;
    out = ListInputValues(bits);
    const std::vector<DecodedValue> relays = ListRelayValues(regs);
    out.insert(out.end(), relays.begin(), relays.end());
    return true;
}
