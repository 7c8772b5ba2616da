#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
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

struct Snapshot
{
    // group -> "key=text" assignments, as `set` takes them
    std::map<std::string, std::vector<std::string>> groups;
};
// The document checked for its format, version and shape; *error says what is wrong.
std::optional<Snapshot> Parse(const std::string& text, std::string* error);

} // namespace ParameterSnapshot
