#pragma once

#include <optional>

// Colour and shape ids of the indicator lamp, and where a lamp is drawn in its window.
class LedGeometry
{
public:
    enum ColourId
    {
        Red = 2001,
        Green = 2002,
        Blue = 2003,
        Yellow = 2004
    };
    enum ShapeId
    {
        Circular = 3001,
        Square = 3002
    };

    // The lit colour of a colour id as 0xRRGGBB; none for an id the lamp does not know
    // (such a lamp shows dark whether on or off).
    static std::optional<unsigned> LitColour(int colourId);

    struct Box
    {
        int left = 0;
        int top = 0;
        int side = 0;
    };
    // The square a circular lamp fills in a width × height window: as large as fits,
    // centred, so the lamp stays round in a window that is not square.
    static Box CircleBox(int width, int height);
};
