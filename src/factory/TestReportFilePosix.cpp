#include "TestReport.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The report file on POSIX systems.

namespace {

// Cuts a file back to the size it had before a failed append. When even that fails the
// partial report stays; the operator is told of the failure either way.
bool TakeBack(int fd, off_t size)
{
    return ::ftruncate(fd, size) == 0;
}

} // namespace

bool AppendReportFile(const std::string& path, std::string_view bytes, std::string& reason)
{
    const auto fail = [&](int error) {
        reason = path + ": " + std::strerror(error);
        return false;
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(errno);
    struct stat before
    {
    };
    const bool sized = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            if (sized && written > 0)
                TakeBack(fd, before.st_size);
            ::close(fd);
            return fail(error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        return fail(errno);
    reason.clear();
    return true;
}
