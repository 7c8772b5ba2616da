// Feeds arbitrary port names (the registry's values, split at NUL bytes) to the COM-name
// order. Besides memory errors it traps when the result loses or invents a name, keeps a
// name twice, or is not stable: ordering the result again must give it back unchanged.

#include "ComPortOrder.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < size && names.size() < 64; ++i) {
        if (data[i] == 0)
            names.emplace_back();
        else
            names.back() += static_cast<char>(data[i]);
    }
    const std::vector<std::string> sorted = SortComPortNames(names);

    std::set<std::string> given;
    for (const std::string& n : names)
        given.insert(Upper(n));
    std::set<std::string> kept;
    for (const std::string& n : sorted) {
        Require(std::find(names.begin(), names.end(), n) != names.end());
        Require(kept.insert(Upper(n)).second);
    }
    Require(kept == given);
    Require(SortComPortNames(sorted) == sorted);
    return 0;
}
