/*
 * Maps a harmonic page and phase to its 30-register block, chart title and colour, and turns a
 * reply into chart bars, named values or export rows. Every entry point folds the phase through
 * PhaseIndex, so any int lands on 0 … 2. Each decoder first checks with ReplyCovers that the reply
 * reaches all 30 registers, and returns an empty vector if it does not. Each register is read as
 * 16 bits and scaled with multiplier 1 and one decimal.
 */
#include "HarmonicCodec.h"

#include "ScaledText.h"
#include "settings/TextNumber.h"

namespace {

constexpr int kVoltageBase = 806;
constexpr int kCurrentBase = 896;

constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kRed{255, 0, 0};

constexpr HarmonicChart kCharts[2][kHarmonicPhases] = {
    {{"Harmonic for Va(%)", kYellow}, {"Harmonic for Vb(%)", kGreen}, {"Harmonic for Vc(%)", kRed}},
    {{"Harmonic for Ia(%)", kYellow}, {"Harmonic for Ib(%)", kGreen}, {"Harmonic for Ic(%)", kRed}},
};

constexpr const char* kPhaseNames[2][kHarmonicPhases] = {{"Va", "Vb", "Vc"}, {"Ia", "Ib", "Ic"}};

int PhaseIndex(int phase)
{
    // In C++ the remainder keeps the dividend's sign, so -1 % 3 is -1. Adding 3 turns it into 2,
    // which makes phase -1 mean C.
    const int p = phase % kHarmonicPhases;
    return p < 0 ? p + kHarmonicPhases : p;
}

int PageIndex(HarmonicPage page)
{
    return page == HarmonicPage::Voltage ? 0 : 1;
}

bool Covers(std::span<const int> regs)
{
    return ReplyCovers(static_cast<int>(regs.size()), kHarmonicCount);
}

} // namespace

RegisterBlock HarmonicBlock(HarmonicPage page, int phase)
{
    // For example, phase 1 on the current page starts at 896 + 30 × 1 = 926 and spans 926 … 955.
    const int base = page == HarmonicPage::Voltage ? kVoltageBase : kCurrentBase;
    return {base + kHarmonicCount * PhaseIndex(phase), kHarmonicCount};
}

int NextHarmonicPhase(int phase)
{
    // PhaseIndex is applied again after the increment so that 2 wraps to 0.
    return PhaseIndex(PhaseIndex(phase) + 1);
}

const HarmonicChart& HarmonicChartOf(HarmonicPage page, int phase)
{
    return kCharts[PageIndex(page)][PhaseIndex(phase)];
}

std::vector<HarmonicBar> DecodeHarmonicBars(std::span<const int> regs)
{
    std::vector<HarmonicBar> bars;
    if (!Covers(regs))
        return bars;
    bars.reserve(kHarmonicCount);
    // Bar i carries order kHarmonicFirstOrder + i, so index 0 is labelled "2" and index 29 "31".
    for (int i = 0; i < kHarmonicCount; ++i)
        bars.push_back(
            {ScaleValue(Reg16(regs[i]), 1, 1).ToDouble(), std::to_string(kHarmonicFirstOrder + i)});
    return bars;
}

std::vector<DecodedValue> ListHarmonicValues(HarmonicPage page, int phase,
                                             std::span<const int> regs)
{
    std::vector<DecodedValue> values;
    if (!Covers(regs))
        return values;
    // For current phase 1 the prefix is "HRIb", and each value appends its order ("HRIb2" …
    // "HRIb31").
    const std::string prefix = std::string("HR") + kPhaseNames[PageIndex(page)][PhaseIndex(phase)];
    values.reserve(kHarmonicCount);
    for (int i = 0; i < kHarmonicCount; ++i) {
        const ScaledValue v = ScaleValue(Reg16(regs[i]), 1, 1);
        values.push_back(
            {prefix + std::to_string(kHarmonicFirstOrder + i), v.ToDouble(), "%", v.ToText("%")});
    }
    return values;
}

std::vector<std::vector<std::string>>
HarmonicExportRows(HarmonicPage page, std::span<const std::vector<HarmonicBar>> phases)
{
    static constexpr const char* kNames[2][kHarmonicPhases] = {{"Va", "Vb", "Vc"},
                                                               {"Ia", "Ib", "Ic"}};
    const int kind = page == HarmonicPage::Voltage ? 0 : 1;
    std::vector<std::vector<std::string>> rows{{"Phase", "Order", "Value", "Unit"}};
    // Only the first three phase lists are read. An empty list adds no rows, so a phase not yet
    // decoded is absent from the table.
    for (std::size_t k = 0; k < phases.size() && k < kHarmonicPhases; ++k)
        for (const HarmonicBar& bar : phases[k])
            rows.push_back(
                {kNames[kind][k], bar.label, TextNumber::FormatFixed(bar.value, 1), "%"});
    return rows;
}
