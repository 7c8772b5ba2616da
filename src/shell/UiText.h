#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one place where texts made by the core (standard C++, no Qt) become window texts in the
// chosen language. The core writes its texts in their source language (customer side English,
// factory side Chinese); every form passes them through UiText before showing them.
//
// A plain text translates whole (context "Core"). A text built around a value (a number the
// operator typed, a port, a phase) is matched against the patterns listed in CoreTexts.cpp,
// whose %1, %2 ... stand for the values; the value is kept and the rest translated. Every text
// the core can show must appear in CoreTexts.cpp, plain or as a pattern, so that lupdate finds
// it; the window scan in the tests reports any that is missing.
QString UiText(std::string_view text);
inline QString UiText(const char* text)
{
    return UiText(std::string_view(text));
}
inline QString UiText(const std::string& text)
{
    return UiText(std::string_view(text));
}

// The patterns of CoreTexts.cpp, in the order they are tried (more specific first).
const char* const* CoreTextPatterns(int* count);
