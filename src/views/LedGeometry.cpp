/*
 * Maps lamp colour ids to 0xRRGGBB values and finds the largest centred square for a circular
 * lamp.
 */
#include "LedGeometry.h"

#include <algorithm>

std::optional<unsigned> LedGeometry::LitColour(int colourId)
{
    switch (colourId) {
    case Red:
        return 0xFF0000u;
    case Green:
        return 0x00FF00u;
    case Blue:
        return 0x0000FFu;
    case Yellow:
        return 0xFFFF00u;
    default:
        return std::nullopt;
    }
}

LedGeometry::Box LedGeometry::CircleBox(int width, int height)
{
    // For 40 × 30 the side is 30, left (40 − 30) / 2 = 5 and top 0. Negative sizes clamp the side
    // to 0.
    const int side = std::max(std::min(width, height), 0);
    return {(width - side) / 2, (height - side) / 2, side};
}
