/*
 * Builds the text lines, watch rows and JSON arrays for a block's decoded values, keeping their
 * order. NumberText strips the unit from the shown text and falls back to the raw value when what
 * remains is not a number.
 */
#include "ValueOutput.h"

#include <cstdio>
#include <cstdlib>

namespace ValueOutput {

namespace {

// Any text that strtod reads to its end counts, decimals and exponents included. Empty text is
// refused because strtod would stop at its start, which is also its end.
bool IsWholeNumber(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

} // namespace

std::string TextLines(const std::vector<DecodedValue>& values)
{
    std::string text;
    for (const DecodedValue& v : values)
        text += v.name + ' ' + v.text + '\n';
    return text;
}

std::string TextRow(const std::string& time, const std::vector<DecodedValue>& values)
{
    std::string row = time;
    for (const DecodedValue& v : values)
        row += ' ' + v.name + ' ' + v.text;
    return row;
}

nlohmann::ordered_json ValuesJson(const std::vector<DecodedValue>& values)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DecodedValue& v : values)
        list.push_back({{"name", v.name}, {"value", v.value}, {"unit", v.unit}, {"text", v.text}});
    return list;
}

nlohmann::ordered_json BlockJson(int device, const std::string& block,
                                 const std::vector<DecodedValue>& values)
{
    return {{"device", device}, {"block", block}, {"values", ValuesJson(values)}};
}

std::string NumberText(const DecodedValue& value)
{
    std::string text = value.text;
    // The unit comes off only when the text is longer than it, so a text that is just the unit
    // stays whole.
    if (!value.unit.empty() && text.size() > value.unit.size() &&
        text.compare(text.size() - value.unit.size(), value.unit.size(), value.unit) == 0)
        text.resize(text.size() - value.unit.size());
    if (IsWholeNumber(text))
        return text;
    char buf[32];
    // For a state such as "ON" with value 1, %.10g prints "1".
    std::snprintf(buf, sizeof buf, "%.10g", value.value);
    return buf;
}

} // namespace ValueOutput
