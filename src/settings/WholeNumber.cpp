#include "WholeNumber.h"

#include "TextNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace WholeNumber {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The number's own characters, without blanks and unit; empty when the rest is not the unit.
std::string_view StripUnit(std::string_view s, std::string_view unit)
{
    unit = TrimBlanks(unit);
    if (!unit.empty() && s.size() >= unit.size() &&
        SameLetters(s.substr(s.size() - unit.size()), unit))
        return TrimBlanks(s.substr(0, s.size() - unit.size()));
    return s;
}

struct Span
{
    std::size_t digitsBefore = 0;
    std::size_t digitsAfter = 0;
    bool point = false;
    bool exponent = false;
};

// Whether s is exactly [sign] digits [. digits] [e [sign] digits], with a digit somewhere in
// the mantissa and at least one in the exponent.
bool Scan(std::string_view s, Span& span)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++span.digitsBefore;
    }
    if (i < s.size() && s[i] == '.') {
        span.point = true;
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++span.digitsAfter;
        }
    }
    if (span.digitsBefore + span.digitsAfter == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        span.exponent = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

// Whether a number that double cannot hold is too small (it then reads as 0) rather than too
// large: where its first non-zero digit sits, moved by its exponent. s is a number Scan took.
bool TooSmall(std::string_view s)
{
    const std::size_t e = s.find_first_of("eE");
    const std::string_view mantissa = s.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = s.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            digits.remove_prefix(1);
        for (char c : digits) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > 1000000000LL)
                break; // far beyond any double either way
        }
        if (negative)
            exponent = -exponent;
    }
    long long place = 0; // decimal place of the digit under the cursor: 0 for units
    const std::size_t point = mantissa.find('.');
    const std::size_t intDigits =
        (point == std::string_view::npos ? mantissa.size() : point) -
        (!mantissa.empty() && (mantissa.front() == '+' || mantissa.front() == '-') ? 1 : 0);
    place = static_cast<long long>(intDigits) - 1;
    for (char c : mantissa) {
        if (!IsDigit(c))
            continue;
        if (c != '0')
            return place + exponent < 0;
        --place;
    }
    return true; // all zeros: reads as 0
}

} // namespace

Reading Read(std::string_view text, Shape shape, std::string_view unit)
{
    Reading r;
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return r; // Status::Empty
    const std::string_view number = StripUnit(trimmed, unit);
    Span span;
    if (number.empty() || !Scan(number, span)) {
        r.status = Status::NotANumber;
        return r;
    }
    if (shape == Shape::Whole) {
        if (span.point || span.exponent) {
            r.status = Status::NotWhole;
            return r;
        }
        r.whole = TextNumber::LeadingInt(number); // saturates beyond long long
        r.value = static_cast<double>(r.whole);
        r.status = Status::Ok;
        return r;
    }
    std::string_view digits = number;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small reads as 0; too large is refused below.
        value = TooSmall(digits) ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        r.status = Status::NotANumber;
        return r;
    }
    if (!std::isfinite(value)) {
        r.status = Status::NotANumber;
        return r;
    }
    r.value = value;
    r.whole = static_cast<long long>(std::trunc(std::fabs(value) < 9.2e18 ? value : 0.0));
    r.status = Status::Ok;
    return r;
}

std::string RefusalMessage(const Reading& reading, std::string_view text, Language language)
{
    const bool zh = language == Language::Chinese;
    const std::string shown(text);
    switch (reading.status) {
    case Status::Ok:
        return {};
    case Status::Empty:
        return zh ? "请输入数值!" : "Please enter a number!";
    case Status::NotWhole:
        return zh ? "“" + shown + "”不是整数!" : "\"" + shown + "\" is not a whole number!";
    case Status::NotANumber:
        break;
    }
    return zh ? "“" + shown + "”不是数字!" : "\"" + shown + "\" is not a number!";
}

} // namespace WholeNumber
