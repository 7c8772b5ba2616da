#include "ScaledText.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

} // namespace

ScaledValue ScaleValue(std::int64_t raw, std::uint64_t multiplier, int decimals)
{
    ScaledValue v;
    v.decimals = std::clamp(decimals, 0, 9);
    // Negates in unsigned arithmetic, so the most negative int64 gives 2^63 without signed
    // overflow; for example, raw -35 gives a size of 35.
    const std::uint64_t size =
        raw < 0 ? ~static_cast<std::uint64_t>(raw) + 1 : static_cast<std::uint64_t>(raw);
    if (__builtin_mul_overflow(size, multiplier, &v.magnitude))
        v.magnitude = std::numeric_limits<std::uint64_t>::max();
    v.negative = raw < 0 && v.magnitude != 0;
    return v;
}

double ScaledValue::ToDouble() const
{
    const double d = static_cast<double>(magnitude) / static_cast<double>(kPow10[decimals]);
    return negative ? -d : d;
}

std::string ScaledValue::ToText(std::string_view unit) const
{
    // Sign, up to 20 integer digits, point, up to 9 decimals.
    char buf[32];
    char* p = buf;
    if (negative)
        *p++ = '-';
    const std::uint64_t scale = kPow10[decimals];
    // The integer part is magnitude / 10^decimals; for magnitude 35 with 1 decimal, this writes 3
    // and the loop below writes 5, giving "3.5".
    p = std::to_chars(p, buf + sizeof buf, magnitude / scale).ptr;
    if (decimals > 0) {
        *p++ = '.';
        std::uint64_t frac = magnitude % scale;
        // Writes the fraction from its last digit backwards, so leading zeros stay: a fraction of
        // 5 with 2 decimals becomes "05".
        for (int i = decimals - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        p += decimals;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(p - buf) + unit.size());
    text.append(buf, p);
    text.append(unit);
    return text;
}
