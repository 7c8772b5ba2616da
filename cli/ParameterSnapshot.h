#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A meter's parameters as `dump` writes them and `restore` reads them: every setting group
// with the keys and texts of `read`, and the meter's identity.
//
// {"format":"krv68-parameters","version":1,"device":1,
//  "identity":{"serial":68012345,"software":4101,"hardware":8448},
//  "groups":{"system":{"ct":"1","wiring":"3P4W","addr":"1","baud":"9600"},"relay":{...},...}}
namespace ParameterSnapshot {

inline constexpr const char* kFormat = "krv68-parameters";
inline constexpr int kVersion = 1;

// The groups in the order they are written and restored.
const std::vector<std::string>& GroupNames();
// Keys restored only on request: they change how the meter is reached.
bool IsLinkKey(const std::string& group, const std::string& key);

// "key=text" lines, one a field, into their pairs, in order.
std::vector<std::pair<std::string, std::string>> SplitLines(const std::string& lines);

using KeyTexts = std::vector<std::pair<std::string, std::string>>;

struct Identity
{
    long long serial = 0;
    long long software = 0;
    long long hardware = 0;
};

struct Snapshot
{
    std::optional<long long> device;  // the address the dump was read from
    std::optional<Identity> identity; // the meter the dump was read from
    // group -> (key, text) in the file's order; only the names of GroupNames()
    std::map<std::string, KeyTexts> groups;
};

// The document checked for its encoding (UTF-8), its syntax (a damaged file is named by line
// and column), keys given twice, its format, version and shape; *error says what is wrong.
std::optional<Snapshot> Parse(const std::string& text, std::string* error);

// The document `dump` prints for a snapshot: Parse() of it gives the snapshot back.
nlohmann::ordered_json ToJson(const Snapshot& snapshot);

} // namespace ParameterSnapshot
