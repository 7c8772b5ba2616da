/*
 * Sorts port names by a key built from each uppercased name. COM followed by a number comes first,
 * ordered by that number; every other name follows, ordered by its stem and trailing number. The
 * stable sort keeps input order among equal keys, and names that differ only in case collapse to
 * the first.
 */
#include "ComPortOrder.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A name as its text before the trailing digits and the number they make (-1: none).
struct NameKey
{
    bool isCom;
    std::string stem;
    long long number;
    std::string whole;

    bool operator<(const NameKey& other) const
    {
        // A COM name sorts before any other name.
        if (isCom != other.isCom)
            return isCom;
        return std::tie(stem, number, whole) < std::tie(other.stem, other.number, other.whole);
    }
};

NameKey KeyOf(const std::string& name)
{
    const std::string upper = Upper(name);
    size_t digits = upper.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(upper[digits - 1])))
        --digits;
    // For example, "com10" gives stem "COM" and number 10, and "CNCA0" gives stem "CNCA" and
    // number 0. A bare "COM" keeps -1 and is not treated as a COM port.
    NameKey key{false, upper.substr(0, digits), -1, upper};
    // More digits than a long long holds order after every shorter number.
    const std::string tail = upper.substr(digits);
    if (!tail.empty())
        key.number = tail.size() > 18 ? 999999999999999999LL : std::stoll(tail);
    key.isCom = key.stem == "COM" && key.number >= 0;
    return key;
}

} // namespace

std::vector<std::string> SortComPortNames(std::vector<std::string> names)
{
    std::vector<std::pair<NameKey, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(KeyOf(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    for (size_t i = 0; i < keyed.size(); ++i)
        if (i == 0 || keyed[i].first.whole != keyed[i - 1].first.whole)
            sorted.push_back(std::move(keyed[i].second));
    return sorted;
}
