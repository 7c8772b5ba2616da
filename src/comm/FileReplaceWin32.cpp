#include "FileReplace.h"

#include <windows.h>

namespace {

// The system's text for an error code, in UTF-8, without the line break it ends with.
std::string SystemReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text != nullptr) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                                0, nullptr, nullptr);
        reason.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
        if (bytes > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), bytes,
                                  nullptr, nullptr);
    }
    if (text != nullptr)
        ::LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back(); // "Access is denied", like the C library's reasons
    return reason.empty() ? "system error " + std::to_string(error) : reason;
}

} // namespace

std::optional<std::string> MoveReplacing(const std::string& from, const std::string& to)
{
    // A plain rename refuses an existing target here; MOVEFILE_REPLACE_EXISTING replaces it,
    // and MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
    const std::filesystem::path source = PathFromUtf8(from);
    const std::filesystem::path target = PathFromUtf8(to);
    if (!::MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return SystemReason(::GetLastError());
    return std::nullopt;
}
