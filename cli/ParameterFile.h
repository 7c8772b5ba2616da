#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Reading a parameter file for `restore`: at most kMaxParameterFileBytes are read, so a huge
// or endless file (a device, a pipe) costs no more memory than that.
inline constexpr std::size_t kMaxParameterFileBytes = 1024 * 1024;

// The file's bytes in *text, or why they are not a parameter file's: "PATH is a directory",
// "PATH is empty", "PATH is larger than 1 MB", "can't read PATH: <system reason>".
std::optional<std::string> ReadParameterFile(const std::string& path, std::string* text);
