#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A meter reading as an exact fixed-point number: sign, magnitude in units of 10^-decimals.
// Formatting it gives what printf's "%0.<decimals>f" prints for the scaled value, without
// the rounding a double adds to large products and without a "-0.0" for a zero result.
struct ScaledValue
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    int decimals = 0;

    // The value in its unit: magnitude / 10^decimals, signed.
    double ToDouble() const;
    // The number with exactly `decimals` digits after the point, then the unit, no blank.
    std::string ToText(std::string_view unit) const;
};

// raw × multiplier, kept exact (any 32-bit raw times any 32-bit multiplier fits), to be shown
// with `decimals` digits (clamped to 0 ... 9). A product beyond 64 bits saturates.
ScaledValue ScaleValue(std::int64_t raw, std::uint64_t multiplier, int decimals);
