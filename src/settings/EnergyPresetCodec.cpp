/*
 * Lays out the energy preset grid, shows the counters and encodes the presets. kRows gives the
 * labels, units and range messages. EnergyCounterTexts formats the read counters, and
 * EnergyPresetWrite turns the setting texts into one write of eight registers, two per row.
 */
#include "EnergyPresetCodec.h"

#include "factory/FactoryOutcome.h"
#include "settings/TextNumber.h"

#include <cstdint>

namespace {

struct EnergyRow
{
    const char* label;
    const char* rangeMessage;
    const char* unit;
};

// Row r uses registers 2r and 2r + 1, both for the counter read and for the preset write.
constexpr EnergyRow kRows[kEnergyRows] = {
    {"输入有功电度(kWh)", "输入有功电度必须小于9999999.9", "kWh"},
    {"输出有功电度(kWh)", "输出有功电度必须小于9999999.9", "kWh"},
    {"输入无功电度(kVarh)", "输入无功电度必须小于9999999.9", "kVarh"},
    {"输出无功电度(kVarh)", "输出无功电度必须小于9999999.9", "kVarh"},
};

constexpr const char* kPresetKeys[kEnergyRows] = {"ep_imp", "ep_exp", "eq_imp", "eq_exp"};

// The low word is at 2*row and the high word follows it, each masked to 16 bits.
std::uint32_t Counter(std::span<const int> regs, int row)
{
    const auto low = static_cast<std::uint32_t>(regs[2 * row] & 0xFFFF);
    const auto high = static_cast<std::uint32_t>(regs[2 * row + 1] & 0xFFFF);
    return high << 16 | low;
}

} // namespace

const GridLayout& EnergyPresetLayout()
{
    static const GridLayout layout = [] {
        GridLayout l;
        l.title = "写电度";
        l.headers = {"项目", "当前值", "设定值"};
        for (const EnergyRow& row : kRows)
            l.rowLabels.push_back(row.label);
        l.readOnlyColumns = {1};
        for (int row = 0; row < kEnergyRows; ++row)
            l.fields.push_back(
                {kPresetKeys[row], row + 1, 1, 2, CellKind::Text, {}, {}, 0, "100.0"});
        return l;
    }();
    return layout;
}

std::vector<std::string> EnergyCounterTexts(std::span<const int> regs)
{
    if (regs.size() < kEnergyCounterCount)
        return {};
    std::vector<std::string> texts;
    for (int row = 0; row < kEnergyRows; ++row)
        texts.push_back(TextNumber::FormatFixed(Counter(regs, row) * 0.1, 1));
    return texts;
}

SetOutcome EnergyPresetWrite(const std::vector<std::string>& settings,
                             WholeNumber::Language language)
{
    std::vector<int> values;
    for (int row = 0; row < kEnergyRows; ++row) {
        const std::string text =
            row < static_cast<int>(settings.size()) ? settings[static_cast<std::size_t>(row)] : "";
        const WholeNumber::Reading r =
            WholeNumber::Read(text, WholeNumber::Shape::Real, kRows[row].unit);
        if (!r.Ok())
            return FactoryNumberRefusal(r, text, language);
        const double x = r.value;
        if (!(x >= 0 && x <= kEnergyPresetMax))
            return FactoryRefuse(kRows[row].rangeMessage);
        // The largest preset, 9999999.9 × 10 = 99999999, fits in a signed int. Its high word is at
        // most 1525, so the high word needs no mask.
        const auto preset = static_cast<std::uint32_t>(TextNumber::ScaleTruncate(x, 10));
        values.push_back(static_cast<int>(preset & 0xFFFF));
        values.push_back(static_cast<int>(preset >> 16));
    }
    return WriteOutcome(kEnergyPresetStart, std::move(values));
}
