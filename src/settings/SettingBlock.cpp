/*
 * Shared pieces of the setting blocks: the fixed refusals, the text a combo position shows, the
 * defaults a fresh form shows, and the small builders that a block's Validate() uses to turn a
 * field's text into a number or a refusal and to wrap the one write it returns.
 */
#include "SettingBlock.h"

#include "WholeNumber.h"

#include <utility>

Refusal CommFailedRefusal()
{
    return {"Communication failed!", "Warning", Refusal::Stop};
}

std::string ComboText(const std::vector<std::string>& options, int pos)
{
    // Position −1 means nothing chosen, so the cell shows empty rather than the out-of-list text.
    if (pos == -1)
        return {};
    if (pos < 0 || pos >= static_cast<int>(options.size()))
        return kOutOfListText;
    return options[static_cast<std::size_t>(pos)];
}

FieldValues SettingBlock::Defaults() const
{
    FieldValues values;
    // One value per field in field order, shaped like CollectSettings' output: combos carry a
    // position with empty text, text fields carry text with position −1.
    for (const SettingField& field : Layout().fields)
        values.push_back(field.kind == CellKind::Combo ? FieldValue{{}, field.defaultPos}
                                                       : FieldValue{field.defaultText, -1});
    return values;
}

const FieldValue& SettingBlock::ValueAt(const FieldValues& in, int i)
{
    // A function-local static, so the returned reference stays valid after the call, which a
    // temporary would not.
    static const FieldValue empty;
    return i >= 0 && i < static_cast<int>(in.size()) ? in[static_cast<std::size_t>(i)] : empty;
}

SetOutcome SettingBlock::Refuse(std::string text, Refusal::Icon icon)
{
    SetOutcome outcome;
    outcome.status = SetOutcome::Refused;
    outcome.refusal = {std::move(text), "Warning", icon};
    return outcome;
}

SetOutcome SettingBlock::RefuseChoice(const std::string& label)
{
    return Refuse("Please choose " + label + " from the list!");
}

// Returns nullopt on success, so a Validate() can return the first refusal it gets and go on
// otherwise.
std::optional<SetOutcome> SettingBlock::ReadWhole(const std::string& text, std::string_view unit,
                                                  long long* value)
{
    const WholeNumber::Reading reading = WholeNumber::Read(text, WholeNumber::Shape::Whole, unit);
    if (!reading.Ok())
        return Refuse(WholeNumber::RefusalMessage(reading, text));
    *value = reading.whole;
    return std::nullopt;
}

std::optional<SetOutcome> SettingBlock::ReadReal(const std::string& text, std::string_view unit,
                                                 double* value)
{
    const WholeNumber::Reading reading = WholeNumber::Read(text, WholeNumber::Shape::Real, unit);
    if (!reading.Ok())
        return Refuse(WholeNumber::RefusalMessage(reading, text));
    *value = reading.value;
    return std::nullopt;
}

bool SettingBlock::InList(const SettingField& field, int pos)
{
    return pos >= 0 && pos < static_cast<int>(field.options.size());
}

SetOutcome SettingBlock::WriteOf(int start, std::vector<int> values)
{
    SetOutcome outcome;
    outcome.status = SetOutcome::Write;
    outcome.write = {start, std::move(values)};
    return outcome;
}
