/*
 * Implements the ReportFile of the header. Open must come before Append: it creates the temporary
 * file beside the target and records it in m_temp. Append writes the target's earlier bytes and
 * then the new ones into that file and moves it over the target. A non-empty m_temp means a
 * temporary file exists that has not yet replaced the target, and the destructor removes it.
 */
#include "ReportFile.h"

#include "FileReplace.h"
#include "factory/TestReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

ReportFile::ReportFile(std::string target) : m_target(std::move(target)) {}

ReportFile::~ReportFile()
{
    std::error_code ec;
    // Errors go to ec and are ignored, so the destructor never throws. After a successful Append
    // m_temp is empty and nothing is removed.
    if (!m_temp.empty())
        std::filesystem::remove(PathFromUtf8(m_temp), ec);
}

std::optional<std::string> ReportFile::Open()
{
#ifdef _WIN32
    // _mktemp_s only fills in a free name. The empty file is created on the next line, and
    // name.size() + 1 counts the terminating NUL.
    std::string name = m_target + ".XXXXXX";
    if (_mktemp_s(name.data(), name.size() + 1) != 0)
        return m_target + ": " + std::strerror(errno);
    if (!std::ofstream(PathFromUtf8(name), std::ios::binary))
        return name + ": cannot be created";
#else
    // mkstemp needs a writable, NUL-terminated buffer ending in "XXXXXX", which it overwrites with
    // the chosen name.
    std::vector<char> name(m_target.begin(), m_target.end());
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return m_target + ": " + std::strerror(errno);
    // The report keeps the target's permissions, or a new file's (mkstemp makes it private).
    struct stat held
    {
    };
    // umask can only be read by setting it, so it is set to 0 and then restored at once. With mask
    // 022 a new report gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, ::stat(m_target.c_str(), &held) == 0 ? held.st_mode & 07777 : 0666 & ~mask);
    ::close(fd);
#endif
    m_temp = name.data();
    return std::nullopt;
}

std::optional<std::string> ReportFile::Append(std::string_view bytes)
{
    if (m_temp.empty())
        return m_target + ": no temporary file";
    // The earlier reports, when there are any.
    std::string earlier;
    std::error_code ec;
    const std::filesystem::path target = PathFromUtf8(m_target);
    const auto status = std::filesystem::status(target, ec);
    // A missing target leaves `earlier` empty, so the first report becomes the whole file.
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status))
            return m_target + ": not a file";
        std::ifstream in(target, std::ios::binary);
        const auto size = std::filesystem::file_size(target, ec);
        if (!in || ec)
            return m_target + ": cannot be read";
        earlier.resize(static_cast<std::size_t>(size));
        if (!in.read(earlier.data(), static_cast<std::streamsize>(earlier.size())))
            return m_target + ": cannot be read";
    }
    std::string reason;
    // The earlier bytes go in first and the new report after them. On failure m_temp is kept, so
    // the destructor removes the half-written file.
    if (!AppendReportFile(m_temp, earlier, reason) || !AppendReportFile(m_temp, bytes, reason))
        return reason;
    if (auto error = MoveReplacing(m_temp, m_target))
        return m_target + ": " + *error;
    // Cleared so the destructor does not remove the file that is now the target.
    m_temp.clear();
    return std::nullopt;
}
