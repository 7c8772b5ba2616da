#pragma once

// Colours the block codecs name without Qt (ToQColor in RgbColour.h turns them into QColor).
#include <cstdint>

// A colour as the forms paint it.
struct Rgb
{
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The pale yellow of the cells of every monitoring and settings grid.
inline constexpr Rgb kGridBackground{255, 255, 213};
