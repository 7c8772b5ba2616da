/*
 * Clamps each wished dimension to the room left after the frame, never below the minimum, then
 * centres the framed window in the available area.
 */
#include "WindowFit.h"

#include <algorithm>

WindowBox FitFirstWindow(const WindowBox& available, const WindowWish& wish)
{
    const auto fit = [](int wanted, int minimum, int room) {
        return std::max(minimum, std::min(wanted, room));
    };
    WindowBox box;
    box.width = fit(wish.width, wish.minWidth, available.width - wish.frameWidth);
    box.height = fit(wish.height, wish.minHeight, available.height - wish.frameHeight);
    const int outerW = box.width + wish.frameWidth;
    const int outerH = box.height + wish.frameHeight;
    // Example: width 1000 and frame 10 turn a wish of 1200 into 990, so x = 0; a minimum of 1100
    // makes the centring offset negative, which is clamped to 0.
    box.x = available.x + std::max(0, (available.width - outerW) / 2);
    box.y = available.y + std::max(0, (available.height - outerH) / 2);
    return box;
}
