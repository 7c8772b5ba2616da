/*
 * Maps block names and key=value text onto the setting codecs for the command-line tool. A fixed
 * table holds one static instance of each of the four codecs. Block names and keys must match
 * exactly; combo values are matched against options or aliases, ignoring ASCII case and
 * surrounding blanks. Apply writes into FieldValues by field position, so the result goes to
 * Validate() exactly like values collected from a form. DecodedLines turns a Decode() result back
 * into key and text pairs.
 */
#include "SettingKeys.h"

#include "AlarmParamCodec.h"
#include "PhaseAdjustCodec.h"
#include "RelayCodec.h"
#include "SystemInfoCodec.h"

#include <array>

namespace SettingKeys {
namespace {

struct NamedBlock
{
    const char* name;
    const SettingBlock* block;
};

const std::array<NamedBlock, 4>& Blocks()
{
    // Function-local statics are built on the first call and live for the whole program, so the
    // pointers FindBlock returns stay valid.
    static const SystemInfoCodec systemInfo;
    static const RelayCodec relay;
    static const PhaseAdjustCodec phase;
    static const AlarmParamCodec alarm;
    static const std::array<NamedBlock, 4> blocks = {
        {{"sysinfo", &systemInfo}, {"relay", &relay}, {"phase", &phase}, {"alarm", &alarm}}};
    return blocks;
}

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameText(std::string_view a, std::string_view b)
{
    // Only ASCII A to Z is folded; any other byte, including those of multi-byte UTF-8 text, must
    // match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += ", ";
        // Items are trimmed, so blanks around an option text do not show in error messages.
        out += Trim(item);
    }
    return out;
}

std::vector<std::string> KeysOf(const SettingBlock& block)
{
    std::vector<std::string> keys;
    for (const SettingField& field : block.Layout().fields)
        keys.push_back(field.key);
    return keys;
}

int FindOption(const SettingField& field, std::string_view value)
{
    for (std::size_t i = 0; i < field.options.size(); ++i) {
        // Options are compared after trimming, aliases as stored. The first match in list order
        // wins, and its index is the list position a combo cell holds.
        if (SameText(Trim(field.options[i]), value) ||
            (i < field.aliases.size() && SameText(field.aliases[i], value)))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

const SettingBlock* FindBlock(std::string_view name)
{
    for (const NamedBlock& entry : Blocks()) {
        if (name == entry.name)
            return entry.block;
    }
    return nullptr;
}

std::vector<std::string> BlockNames()
{
    std::vector<std::string> names;
    for (const NamedBlock& entry : Blocks())
        names.emplace_back(entry.name);
    return names;
}

FieldValues NeutralValues(const SettingBlock& block)
{
    FieldValues values = block.Defaults();
    const auto& fields = block.Layout().fields;
    for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
        if (fields[i].kind != CellKind::Combo && Trim(values[i].text).empty())
            values[i].text = "0";
    return values;
}

std::optional<std::string> Apply(const SettingBlock& block, FieldValues& values,
                                 std::string_view key, std::string_view value)
{
    const auto& fields = block.Layout().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingField& field = fields[i];
        if (field.key != key)
            continue;
        FieldValue entry;
        // The value is trimmed before lookup. On failure the message lists the options, plus the
        // aliases in parentheses when there are any, and returns before values is touched.
        if (field.kind == CellKind::Combo) {
            entry.pos = FindOption(field, Trim(value));
            if (entry.pos < 0) {
                std::string choices = Join(field.options);
                if (!field.aliases.empty())
                    choices += " (or " + Join(field.aliases) + ")";
                return "'" + std::string(value) + "' is not a choice for " + field.key + ": " +
                       choices;
            }
        } else {
            // Text fields take the value as given, blanks included; checking it is left to
            // Validate().
            entry.text = std::string(value);
        }
        // Growing a short vector fills the missing fields with empty text and position −1, which
        // is how ValueAt reads absent values.
        if (values.size() < fields.size())
            values.resize(fields.size());
        values[i] = std::move(entry);
        return std::nullopt;
    }
    // Reached only when no field has this key.
    return "unknown key '" + std::string(key) + "'; keys: " + Join(KeysOf(block));
}

std::optional<std::string> ApplyAssignment(const SettingBlock& block, FieldValues& values,
                                           std::string_view assignment)
{
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos)
        return "expected key=value, got '" + std::string(assignment) + "'";
    // Only the first '=' splits, so a value may contain '='. The key is trimmed here; the value is
    // trimmed later only for combo fields.
    return Apply(block, values, Trim(assignment.substr(0, eq)), assignment.substr(eq + 1));
}

std::optional<std::string> ApplyAssignments(const SettingBlock& block, FieldValues& values,
                                            const std::vector<std::string>& assignments)
{
    for (const std::string& a : assignments)
        if (auto error = ApplyAssignment(block, values, a))
            return error;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> DecodedLines(const SettingBlock& block,
                                                              std::span<const int> regs)
{
    const FieldValues values = block.Decode(regs);
    std::vector<std::pair<std::string, std::string>> lines;
    const auto& fields = block.Layout().fields;
    // Stops at the shorter of values and fields, so an empty Decode() result gives no lines.
    for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i) {
        const SettingField& field = fields[i];
        // ComboText turns a position into text: −1 shows as empty and a code outside the list as
        // kOutOfListText.
        const std::string text = field.kind == CellKind::Combo
                                     ? ComboText(field.options, values[i].pos)
                                     : values[i].text;
        lines.emplace_back(field.key, std::string(Trim(text)));
    }
    return lines;
}

} // namespace SettingKeys
