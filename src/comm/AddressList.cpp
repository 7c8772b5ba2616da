/*
 * Parses an operator's address list such as "1,2,5-7" into the caller's vector, taking one item at
 * a time between commas. Each item is a number or a dash-separated range within 1-247. The first
 * bad item or repeated address clears the vector and returns a message; success returns no value.
 */
#include "AddressList.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kFirstAddress = 1;
constexpr int kLastAddress = 247;

bool ParseNumber(std::string_view text, int* value)
{
    const char* end = text.data() + text.size();
    // from_chars takes no plus sign or spaces, so "+3" and " 3" fail, and an overflow sets ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

std::string NotAnAddress(std::string_view item)
{
    return "not a device address or range: '" + std::string(item) + "' (1-247, e.g. 1,2,5-7)";
}

} // namespace

std::optional<std::string> ParseAddressList(std::string_view text, std::vector<int>* addresses)
{
    addresses->clear();
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view item = text.substr(at, comma - at);
        const std::size_t dash = item.find('-');
        int first = 0;
        int last = 0;
        // A single number is parsed into both ends, so "3" becomes the range 3-3.
        const bool parsed = dash == std::string_view::npos
                                ? ParseNumber(item, &first) && ParseNumber(item, &last)
                                : ParseNumber(item.substr(0, dash), &first) &&
                                      ParseNumber(item.substr(dash + 1), &last);
        if (!parsed || first < kFirstAddress || last > kLastAddress || first > last) {
            addresses->clear();
            return NotAnAddress(item);
        }
        for (int a = first; a <= last; ++a) {
            if (std::find(addresses->begin(), addresses->end(), a) != addresses->end()) {
                addresses->clear();
                return "device address " + std::to_string(a) + " is listed twice";
            }
            addresses->push_back(a);
        }
        // The loop ends after the item that reaches the end of the text; a trailing comma gives an
        // empty item, which fails.
        if (comma == text.size())
            return std::nullopt;
        at = comma + 1;
    }
}
