/*
 * Prints a setting block read from the meter. TextLines writes SettingKeys' decoded lines as
 * key=value. BlockJson pairs those same lines by index with the decoded fields and the block's
 * layout, then adds the raw registers.
 */
#include "SettingOutput.h"

#include "settings/SettingKeys.h"
#include "settings/TextNumber.h"

#include <cctype>

namespace SettingOutput {

namespace {

// The unit after a shown number: "V" of "220.00V".
std::string UnitOf(const std::string& text)
{
    // Skips digits, '.', '-' and '+', so "220.00V" gives "V" and "-5s" gives "s".
    std::size_t i = 0;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                               text[i] == '.' || text[i] == '-' || text[i] == '+'))
        ++i;
    return text.substr(i);
}

} // namespace

std::string TextLines(const SettingBlock& block, std::span<const int> regs)
{
    std::string text;
    for (const auto& [key, value] : SettingKeys::DecodedLines(block, regs))
        text += key + '=' + value + '\n';
    return text;
}

nlohmann::ordered_json BlockJson(int device, const std::string& name, const SettingBlock& block,
                                 std::span<const int> regs)
{
    const auto lines = SettingKeys::DecodedLines(block, regs);
    const FieldValues fields = block.Decode(regs);
    const std::vector<SettingField>& layout = block.Layout().fields;
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    // Pairs the three lists by index and stops at the shortest one.
    for (std::size_t i = 0; i < lines.size() && i < layout.size() && i < fields.size(); ++i) {
        nlohmann::ordered_json v = {{"name", lines[i].first}, {"text", lines[i].second}};
        // A list field gives its list position; any other field gives its number and unit, parsed
        // from the text.
        if (layout[i].kind == CellKind::Combo) {
            v["position"] = fields[i].pos;
        } else {
            v["value"] = TextNumber::LeadingDouble(lines[i].second);
            v["unit"] = UnitOf(lines[i].second);
        }
        values.push_back(std::move(v));
    }
    // Each register is masked to 16 bits, so -1 prints as 65535.
    std::vector<int> words(regs.begin(), regs.end());
    for (int& w : words)
        w &= 0xFFFF;
    return {{"device", device},
            {"block", name},
            {"start", block.Start()},
            {"registers", words},
            {"values", values}};
}

} // namespace SettingOutput
