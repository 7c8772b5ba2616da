#pragma once

// Where the main window first opens: the size it would like, made to fit the screen's
// available area (the screen less its panels) with the frame the window manager adds, and
// centred there. A window whose minimum is larger than the area keeps its minimum and opens
// at the area's top left.

// x and y place the window with its frame (as QWidget::move does); width and height are the
// window's own size without the frame.
struct WindowBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowBox&) const = default;
};

struct WindowWish
{
    int width;
    int height;
    int minWidth;
    int minHeight;
    int frameWidth;  // what the window manager adds around the window, both sides together
    int frameHeight; // title bar and borders
};

WindowBox FitFirstWindow(const WindowBox& available, const WindowWish& wish);
