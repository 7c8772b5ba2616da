/*
 * Reads a parameter file whole into *text and refuses directories, unreadable paths, empty files
 * and files over kMaxParameterFileBytes, returning the refusal as a message; *text is set only on
 * success.
 */
#include "ParameterFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

std::optional<std::string> ReadParameterFile(const std::string& path, std::string* text)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return path + " is a directory; give the file written by dump";
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "can't read " + path + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
    // One byte more than the limit is asked for, so a read that fills the buffer shows the file is
    // too large without reading further.
    std::string bytes(kMaxParameterFileBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad())
        return "can't read " + path;
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > kMaxParameterFileBytes)
        return path + " is larger than 1 MB: not a parameter file";
    if (bytes.empty())
        return path + " is empty";
    *text = std::move(bytes);
    return std::nullopt;
}
