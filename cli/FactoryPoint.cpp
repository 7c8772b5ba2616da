/*
 * Turns the typed test-point options into a FactoryPoint. --source is split on commas and read as
 * positive volts and amperes. Each step and pf text is matched, ignoring case, against its radio
 * group's captions to give a button index. The first problem ends parsing with an error text
 * naming the option and what it takes, and `out` may then be partly filled.
 */
#include "FactoryPoint.h"

#include "factory/SourceField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Joins the group's captions with "|", giving "A|B|C" for a group whose captions are A, B and C.
std::string Choices(const Calib::RadioGroup& group)
{
    std::string text;
    for (int i = 0; i < group.count; ++i)
        text += (i == 0 ? "" : "|") + StepText(group, i);
    return text;
}

// The button of the group whose caption is `typed` (letters in any case; a step also without
// its "%"); -1 for none.
int FindChoice(const Calib::RadioGroup& group, const std::string& typed)
{
    const std::string wanted = Lower(typed);
    for (int i = 0; i < group.count; ++i) {
        const std::string caption = Lower(StepText(group, i));
        // Both sides are lowered, so "0.5l" matches "0.5L". A caption ending in "%" also matches
        // the typed text without it, so "100" matches "100%".
        if (wanted == caption || (caption.back() == '%' && wanted + "%" == caption))
            return i;
    }
    return -1;
}

// std::getline drops a trailing empty field, so one is added back: "220," gives {"220", ""}. That
// empty value is then refused when read, rather than the text passing as one part. An empty text
// gives no parts.
std::vector<std::string> Split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);)
        parts.push_back(part);
    if (!text.empty() && text.back() == by)
        parts.emplace_back();
    return parts;
}

// A source value as the standard-source dialog takes it, here above 0 (a run needs a signal).
std::optional<std::string> ReadSourceValue(const std::string& text, bool volts, float& value)
{
    const Calib::SourceField field =
        Calib::ReadSourceField(text, volts, WholeNumber::Language::English);
    if (!field.value)
        return field.refusal;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    const double x = *field.value;
    if (!(x > 0 && x < 1e6))
        return "--source: " + text + " is not a source setting (volts or amperes above 0)";
    value = static_cast<float>(x);
    return std::nullopt;
}

} // namespace

std::string StepText(const Calib::RadioGroup& group, int index)
{
    // An index outside the group, such as the -1 FindChoice returns, gives an empty text.
    if (index < 0 || index >= group.count)
        return {};
    return group.buttons[static_cast<std::size_t>(index)];
}

std::optional<std::string> ParseFactoryPoint(const FactoryPointOptions& options, int defaultAngle,
                                             FactoryPoint& out)
{
    const std::vector<std::string> parts = Split(options.source, ',');
    if (parts.size() != 2 && parts.size() != 6)
        return "--source takes U,I or Ua,Ub,Uc,Ia,Ib,Ic (volts and amperes the standard source "
               "gives), not '" +
               options.source + "'";
    std::array<float, 6> values{};
    for (std::size_t i = 0; i < 6; ++i) {
        // With two parts, i / 3 maps entries 0-2 to U and 3-5 to I, so "220,1" gives all three
        // phases 220 V and 1 A. The first three entries are read as volts, the rest as amperes.
        const std::string& text = parts.size() == 2 ? parts[i / 3] : parts[i];
        if (auto error = ReadSourceValue(text, i < 3, values[i]))
            return error;
    }
    out.source.Confirm({values[0], values[1], values[2]}, {values[3], values[4], values[5]});

    out.point.voltageStep = FindChoice(Calib::kVoltageGroup, options.voltageStep);
    if (out.point.voltageStep < 0)
        return "--voltage-step takes " + Choices(Calib::kVoltageGroup) + ", not '" +
               options.voltageStep + "'";
    out.point.currentStep = FindChoice(Calib::kCurrentGroup, options.currentStep);
    if (out.point.currentStep < 0)
        return "--current-step takes " + Choices(Calib::kCurrentGroup) + ", not '" +
               options.currentStep + "'";
    // An empty --pf takes the caller's defaultAngle unchecked against the group. A negative
    // default is still refused by the test below.
    out.point.angle =
        options.pf.empty() ? defaultAngle : FindChoice(Calib::kAngleGroup, options.pf);
    if (out.point.angle < 0)
        return "--pf takes " + Choices(Calib::kAngleGroup) + ", not '" + options.pf + "'";
    // count and interval are checked after the source and the steps, so those errors are reported
    // first.
    if (options.count < 1)
        return "--count takes 1 or more ticks";
    if (options.intervalMs < 0)
        return "--interval takes 0 or more milliseconds";
    return std::nullopt;
}
