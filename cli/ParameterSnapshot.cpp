/*
 * Parses and builds the JSON document that `dump` writes and `restore` reads. Parse checks the
 * bytes in a fixed order: UTF-8 first, then JSON syntax with a DuplicateKeys callback watching
 * every key, then top-level shape, format, version, the optional device and identity, and last
 * each group's key texts. The first failure sets *error and yields no snapshot. ToJson builds the
 * document the other way, with ordered_json, so members and groups come out in a fixed order.
 * GroupNames is the one list of allowed groups, shared by Parse, ToJson and the restore plan.
 */
#include "ParameterSnapshot.h"

#include "Utf8Check.h"

#include <algorithm>
#include <set>

namespace ParameterSnapshot {
namespace {

using Json = nlohmann::json;

// Finds the first key given twice in one object while the document is parsed (the parser
// itself keeps the last one silently).
class DuplicateKeys
{
public:
    // m_objects is a stack with one entry for each object still open. On each key the key becomes
    // that object's `last` and goes into its set. Returning true keeps every value in the parsed
    // result, so the callback only watches.
    bool operator()(int, Json::parse_event_t event, Json& parsed)
    {
        switch (event) {
        case Json::parse_event_t::object_start:
            m_objects.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            if (!m_objects.empty())
                m_objects.pop_back();
            break;
        case Json::parse_event_t::key:
            if (!m_objects.empty()) {
                Object& object = m_objects.back();
                object.last = parsed.get<std::string>();
                // insert() fails only for a key already seen in the same object; m_duplicate is
                // set only while empty, so the first duplicate found is the one reported.
                if (!object.keys.insert(object.last).second && m_duplicate.empty())
                    m_duplicate = Path();
            }
            break;
        default:
            break;
        }
        return true;
    }

    // "groups/system/ct", or empty when every key was given once.
    const std::string& Duplicate() const { return m_duplicate; }

private:
    struct Object
    {
        std::set<std::string> keys;
        std::string last;
    };

    // Joins the last key of each open object, outermost first. A second "ct" inside
    // {"groups":{"system":{...}}} gives "groups/system/ct".
    std::string Path() const
    {
        std::string path;
        for (const Object& object : m_objects)
            path += (path.empty() ? "" : "/") + object.last;
        return path;
    }

    std::vector<Object> m_objects;
    std::string m_duplicate;
};

// "line 3, column 5: syntax error while parsing ..." from the parser's own message.
std::string SyntaxError(const Json::parse_error& e)
{
    std::string what = e.what();
    const std::string marker = "parse error at ";
    const auto at = what.find(marker);
    if (at != std::string::npos)
        what = what.substr(at + marker.size());
    return what;
}

bool IsWhole(const Json& value)
{
    // Only integer kinds count, so 1.0 or "1" is not a whole number.
    return value.is_number_integer() || value.is_number_unsigned();
}

// Whether object[key] is a whole number from 0 to high.
bool InRange(const Json& object, const char* key, long long high)
{
    if (!object.contains(key) || !IsWhole(object[key]))
        return false;
    // The parser stores non-negative integers as unsigned, so these are compared as unsigned and
    // values beyond long long are refused without conversion.
    if (object[key].is_number_unsigned())
        return object[key].get<unsigned long long>() <= static_cast<unsigned long long>(high);
    // Only negative integers reach this line, so value >= 0 refuses them.
    const long long value = object[key].get<long long>();
    return value >= 0 && value <= high;
}

} // namespace

const std::vector<std::string>& GroupNames()
{
    // This order decides how ToJson writes the groups and how RestorePlan::Groups restores them.
    static const std::vector<std::string> names = {"system", "relay", "phase", "alarm-params"};
    return names;
}

bool IsLinkKey(const std::string& group, const std::string& key)
{
    return group == "system" && (key == "addr" || key == "baud");
}

// Splits only at '\n' and at the first '=' of a line, so a text may itself hold '='. Lines without
// '=' are dropped, and a final newline adds no empty pair. "ct=1\nwiring=3P4W\n" gives
// (ct,1),(wiring,3P4W).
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
    if (const auto bad = FirstInvalidUtf8(text)) {
        *error = "not UTF-8 text (byte " + std::to_string(*bad + 1) + " is not UTF-8)";
        return std::nullopt;
    }
    DuplicateKeys duplicates;
    Json doc;
    try {
        // std::ref makes the parser call this `duplicates` object and not a copy, so Duplicate()
        // below sees what the callback recorded.
        doc = Json::parse(text, std::ref(duplicates));
    } catch (const Json::parse_error& e) {
        *error = "damaged JSON at " + SyntaxError(e);
        return std::nullopt;
    } catch (const Json::exception& e) {
        // A number beyond double ("1e999" outside a text).
        std::string what = e.what();
        // Drops the "[json.exception...] " prefix. A message without it is kept whole.
        const auto end = what.find("] ");
        *error = "damaged JSON: " + (end == std::string::npos ? what : what.substr(end + 2));
        return std::nullopt;
    }
    // Checked only after the whole text parsed, so a syntax error is reported before any duplicate
    // key.
    if (!duplicates.Duplicate().empty()) {
        *error = "the key \"" + duplicates.Duplicate() + "\" is given twice";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        *error = "not a parameter file (not a JSON object)";
        return std::nullopt;
    }
    // contains() comes first because operator[] on a missing key would add it. A "format" that is
    // not a string compares unequal and is refused too.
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
    if (doc.contains("device")) {
        const Json& device = doc["device"];
        // A missing "device" leaves snapshot.device empty. A present one must be a whole number
        // from 1 to 247.
        if (!IsWhole(device) || device.get<long long>() < 1 || device.get<long long>() > 247) {
            *error = "\"device\" is not a device address";
            return std::nullopt;
        }
        snapshot.device = doc["device"].get<long long>();
    }
    if (doc.contains("identity")) {
        const Json& id = doc["identity"];
        // size() == 3 together with the three InRange checks refuses both extra and missing
        // members. The serial may use 32 bits and each version word 16.
        const bool shaped = id.is_object() && id.size() == 3 &&
                            InRange(id, "serial", 0xFFFFFFFFLL) &&
                            InRange(id, "software", 0xFFFF) && InRange(id, "hardware", 0xFFFF);
        if (!shaped) {
            *error = "\"identity\" is not a serial number and two version words";
            return std::nullopt;
        }
        snapshot.identity = Identity{id["serial"].get<long long>(), id["software"].get<long long>(),
                                     id["hardware"].get<long long>()};
    }
    for (const auto& [group, keys] : doc["groups"].items()) {
        const auto& names = GroupNames();
        // Any name outside GroupNames is refused. Groups left out of the file are simply absent
        // from the snapshot.
        if (std::find(names.begin(), names.end(), group) == names.end()) {
            *error = "unknown group '" + group + "' in the parameter file";
            return std::nullopt;
        }
        if (!keys.is_object()) {
            *error = "group '" + group + "' is not a set of keys";
            return std::nullopt;
        }
        // operator[] creates the entry, so a group given as {} is kept with no keys.
        KeyTexts& texts = snapshot.groups[group];
        for (const auto& [key, value] : keys.items()) {
            // Every value must be a JSON string. A bare number such as 9600 is refused.
            if (!value.is_string()) {
                *error = group + " " + key + ": the value must be a text, as 'read' prints it";
                return std::nullopt;
            }
            texts.emplace_back(key, value.get<std::string>());
        }
    }
    return snapshot;
}

nlohmann::ordered_json ToJson(const Snapshot& snapshot)
{
    // ordered_json keeps insertion order, so the document always starts with format and version,
    // then device and identity when present, then groups.
    nlohmann::ordered_json doc = {{"format", kFormat}, {"version", kVersion}};
    // Absent optionals are left out of the document, so Parse of it gives them back absent.
    if (snapshot.device)
        doc["device"] = *snapshot.device;
    if (snapshot.identity)
        doc["identity"] = {{"serial", snapshot.identity->serial},
                           {"software", snapshot.identity->software},
                           {"hardware", snapshot.identity->hardware}};
    nlohmann::ordered_json groups = nlohmann::ordered_json::object();
    // Walking GroupNames and not the map writes groups in restore order. A name not in that list
    // is not written.
    for (const std::string& name : GroupNames()) {
        const auto it = snapshot.groups.find(name);
        if (it == snapshot.groups.end())
            continue;
        nlohmann::ordered_json keys = nlohmann::ordered_json::object();
        for (const auto& [key, text] : it->second)
            keys[key] = text;
        groups[name] = keys;
    }
    doc["groups"] = groups;
    return doc;
}

} // namespace ParameterSnapshot
