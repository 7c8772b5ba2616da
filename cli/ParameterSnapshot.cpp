#include "ParameterSnapshot.h"

namespace ParameterSnapshot {

const std::vector<std::string>& GroupNames()
{
    static const std::vector<std::string> names = {"system", "relay", "phase", "alarm-params"};
    return names;
}

bool IsLinkKey(const std::string& group, const std::string& key)
{
    return group == "system" && (key == "addr" || key == "baud");
}

std::vector<std::pair<std::string, std::string>> SplitLines(const std::string& lines)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t from = 0;
    while (from < lines.size()) {
        auto end = lines.find('\n', from);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(from, end - from);
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            pairs.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        from = end + 1;
    }
    return pairs;
}

std::optional<Snapshot> Parse(const std::string& text, std::string* error)
{
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = "not a parameter file (not a JSON object)";
        return std::nullopt;
    }
    if (!doc.contains("format") || doc["format"] != kFormat) {
        *error = "not a parameter file: \"format\" is not \"" + std::string(kFormat) + "\"";
        return std::nullopt;
    }
    if (!doc.contains("version") || doc["version"] != kVersion) {
        *error = "parameter file of another format version (" +
                 (doc.contains("version") ? doc["version"].dump() : std::string("none")) +
                 "); this krv68ctl reads version " + std::to_string(kVersion);
        return std::nullopt;
    }
    if (!doc.contains("groups") || !doc["groups"].is_object()) {
        *error = "parameter file without \"groups\"";
        return std::nullopt;
    }
    Snapshot snapshot;
    for (const auto& [group, keys] : doc["groups"].items()) {
        const auto& names = GroupNames();
        if (std::find(names.begin(), names.end(), group) == names.end()) {
            *error = "unknown group '" + group + "' in the parameter file";
            return std::nullopt;
        }
        if (!keys.is_object()) {
            *error = "group '" + group + "' is not a set of keys";
            return std::nullopt;
        }
        std::vector<std::string>& assignments = snapshot.groups[group];
        for (const auto& [key, value] : keys.items()) {
            if (!value.is_string()) {
                *error = group + " " + key + ": the value must be a text, as 'read' prints it";
                return std::nullopt;
            }
            assignments.push_back(key + "=" + value.get<std::string>());
        }
    }
    return snapshot;
}

} // namespace ParameterSnapshot
