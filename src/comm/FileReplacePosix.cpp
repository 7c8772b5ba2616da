#include "FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::optional<std::string> MoveReplacing(const std::string& from, const std::string& to)
{
    // rename replaces an existing target atomically: a reader sees the old file or the new one.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return std::string(std::strerror(errno));
    return std::nullopt;
}
