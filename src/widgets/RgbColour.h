#pragma once

#include "widgets/Rgb.h"

#include <QColor>

/* Converts the Qt-free Rgb to an opaque QColor with the same channels. */
inline QColor ToQColor(Rgb colour)
{
    return QColor(colour.r, colour.g, colour.b);
}
