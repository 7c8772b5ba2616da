/*
 * Reads leading numbers from operator text and formats register values for display, without using
 * the process locale. LeadingInt and LeadingDouble share the blank-and-sign skip and then hand the
 * unsigned rest to std::from_chars, which takes neither a sign nor a "0x" prefix. ScaleTruncate,
 * Signed16Text and FormatFixed turn values into register integers and display text.
 */
#include "TextNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace TextNumber {
namespace {

// The C library's isspace in the "C" locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips leading blanks and one sign; returns true for a minus sign.
bool SkipBlanksAndSign(const char*& p, const char* end)
{
    while (p != end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return negative;
}

bool StartsHex(const char* p, const char* end)
{
    // At least two characters must be left, so a lone "0" is not hexadecimal.
    return end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

double ParseUnsigned(const char* p, const char* end)
{
    std::chars_format format = std::chars_format::general;
    const char* start = p;
    if (StartsHex(p, end)) {
        format = std::chars_format::hex;
        start = p + 2;
    }
    double value = 0.0;
    // from_chars reports result_out_of_range for both overflow and underflow, so that case is
    // sorted out below.
    auto [ptr, ec] = std::from_chars(start, end, value, format);
    if (ec == std::errc())
        return value;
    if (ec == std::errc::result_out_of_range) {
        long double wide = 0.0L;
        // Retried in long double. Where long double has the wider range, "1e400" fits there and
        // lies above double's max, so it reads as infinity, while "1e-400" converts to 0.
        auto [wptr, wec] = std::from_chars(start, end, wide, format);
        if (wec == std::errc())
            return wide > std::numeric_limits<double>::max()
                       ? std::numeric_limits<double>::infinity()
                       : static_cast<double>(wide);
        // Beyond long double as well: the sign of the exponent tells huge from tiny.
        for (const char* q = start; q != end; ++q) {
            const bool exponentMark = format == std::chars_format::hex ? (*q == 'p' || *q == 'P')
                                                                       : (*q == 'e' || *q == 'E');
            if (exponentMark)
                return q + 1 != end && q[1] == '-' ? 0.0 : std::numeric_limits<double>::infinity();
        }
        return std::numeric_limits<double>::infinity();
    }
    // "0x" with no hexadecimal digit after it: the C library reads the "0".
    return 0.0;
}

} // namespace

long long LeadingInt(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = SkipBlanksAndSign(p, end);
    unsigned long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(p, end, magnitude, 10);
    // No digit after the blanks and the one sign, as in "abc" or "--5", reads 0.
    if (ptr == p)
        return 0;
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    if (ec == std::errc::result_out_of_range || magnitude > limit)
        magnitude = limit;
    if (!negative)
        return static_cast<long long>(magnitude);
    return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
}

double LeadingDouble(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = SkipBlanksAndSign(p, end);
    const double value = ParseUnsigned(p, end);
    return negative ? -value : value;
}

bool ReadsAsNumber(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && IsBlank(*p))
        ++p;
    if (p == end)
        return true;
    if (*p == '+' || *p == '-')
        ++p;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto startsWord = [&](std::string_view word) {
        if (static_cast<std::size_t>(end - p) < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = p[i] >= 'A' && p[i] <= 'Z' ? static_cast<char>(p[i] - 'A' + 'a') : p[i];
            if (c != word[i])
                return false;
        }
        return true;
    };
    // A sign with nothing after it, as in "-", is not a number.
    if (p == end)
        return false;
    if (isDigit(*p))
        return true;
    // A lone "." fails, and so does ".x"; ".5" passes.
    if (*p == '.')
        return end - p >= 2 && isDigit(p[1]);
    return startsWord("inf") || startsWord("nan");
}

std::string NotANumberMessage(std::string_view text)
{
    return "\"" + std::string(text) + "\" is not a number!";
}

long long ScaleTruncate(double x, int scale)
{
    const double product = x * scale;
    if (!std::isfinite(product))
        return 0;
    const double whole = std::round(product);
    // 220.009 × 100 is 22000.9. Rounding gives 22001, which is 0.1 away, so trunc gives 22000.
    const double result = std::fabs(product - whole) <= 1e-6 ? whole : std::trunc(product);
    // 9.2e18 lies just under LLONG_MAX, so the cast below stays in range.
    if (result >= 9.2e18)
        return LLONG_MAX;
    if (result <= -9.2e18)
        return LLONG_MIN;
    return static_cast<long long>(result);
}

std::string Signed16Text(int reg)
{
    // Keeps the low 16 bits and reads them as signed: 32768 gives "-32768".
    return std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(reg)));
}

std::string FormatFixed(double x, int decimals)
{
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    // A value or precision too wide for the 400-byte buffer fails with value_too_large and gives
    // an empty string.
    if (ec != std::errc())
        return {};
    return std::string(buf, ptr);
}

} // namespace TextNumber
