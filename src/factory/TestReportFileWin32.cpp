#include "TestReport.h"

#include <windows.h>

#include <algorithm>
#include <string>

// The report file on Windows.

namespace {

// The system's text for a Windows error code, without its line end.
std::string ErrorText(DWORD error)
{
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 && text ? std::string(text, n) : "error " + std::to_string(error);
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

std::wstring Wide(const std::string& utf8)
{
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// Cuts a file back to the size it had before a failed append. When even that fails the
// partial report stays; the operator is told of the failure either way.
void TakeBack(HANDLE file, LARGE_INTEGER size)
{
    if (SetFilePointerEx(file, size, nullptr, FILE_BEGIN))
        SetEndOfFile(file);
}

} // namespace

bool AppendReportFile(const std::string& path, std::string_view bytes, std::string& reason)
{
    const auto fail = [&](DWORD error) {
        reason = path + ": " + ErrorText(error);
        return false;
    };
    // Opened for appending only: a new file is made, an existing one is never truncated.
    HANDLE file = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fail(GetLastError());
    LARGE_INTEGER before{};
    const bool sized = GetFileSizeEx(file, &before) != FALSE;
    std::size_t written = 0;
    while (written < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        if (!WriteFile(file, bytes.data() + written, chunk, &n, nullptr) || n == 0) {
            const DWORD error =
                n == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : GetLastError();
            if (sized && written > 0)
                TakeBack(file, before);
            CloseHandle(file);
            return fail(error);
        }
        written += n;
    }
    if (!CloseHandle(file))
        return fail(GetLastError());
    reason.clear();
    return true;
}
