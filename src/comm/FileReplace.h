#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Saving a file whole: the text goes to a temporary file first, which then takes the place of
// the old file in one step. One source per platform (FileReplacePosix.cpp,
// FileReplaceWin32.cpp) behind this header.

// A path given as UTF-8 text, as the system's own path (wide characters on Windows, where a
// narrow path would be read in the ANSI code page).
inline std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Moves the file `from` onto `to` (both UTF-8), replacing a file already there. Returns the
// system's reason when it could not; `from` is then left where it was.
std::optional<std::string> MoveReplacing(const std::string& from, const std::string& to);
