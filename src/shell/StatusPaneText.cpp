/*
 * Formats link counters for the status pane. Counts under 10000 stay plain digits; larger ones are
 * scaled to k, M or G by integer division.
 */
#include "StatusPaneText.h"

namespace {

// n / unit: one decimal below 100 units, whole units from there on; cut, not rounded.
std::string Scaled(std::uint64_t n, std::uint64_t unit, char suffix)
{
    const std::uint64_t whole = n / unit;
    // Example: 999999 / 1000 gives 999, so the result is "999k" with no tenth.
    if (whole >= 100)
        return std::to_string(whole) + suffix;
    // Example: n = 12345, unit = 1000 gives whole 12 and tenth 345 * 10 / 1000 = 3, so "12.3k".
    // The remainder is below unit, at most 1e9, so times ten it cannot overflow.
    const std::uint64_t tenth = n % unit * 10 / unit;
    return std::to_string(whole) + "." + std::to_string(tenth) + suffix;
}

} // namespace

std::string CompactCount(std::uint64_t n)
{
    constexpr std::uint64_t kKilo = 1000, kMega = kKilo * 1000, kGiga = kMega * 1000;
    if (n < 10000)
        return std::to_string(n);
    if (n < kMega)
        return Scaled(n, kKilo, 'k');
    if (n < kGiga)
        return Scaled(n, kMega, 'M');
    return Scaled(n, kGiga, 'G');
}

std::string FormatCompactCounterPane(const LinkCounters& c)
{
    return "TX " + CompactCount(c.sent) + "  OK " + CompactCount(c.good) + "  ERR " +
           CompactCount(c.Errors());
}

std::vector<std::string> CounterPaneWidestTexts()
{
    std::vector<std::string> texts;
    // Builds one full pane text per count shape, putting the same count in all three places.
    for (const char* count : {"8888", "88.8k", "888k", "88.8M", "888M", "88.8G", "888G"}) {
        const std::string c = count;
        texts.push_back("TX " + c + "  OK " + c + "  ERR " + c);
    }
    return texts;
}
