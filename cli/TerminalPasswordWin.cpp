// The password prompt on a Windows console: echo, line mode and Ctrl+C processing off while
// the line is read key by key, so that Ctrl+C ends the prompt here and the console gets its
// modes back; backspace and Esc edit the line.

#include "TerminalPassword.h"

#include <windows.h>

namespace {

// With processed input off, Ctrl+C arrives as character 0x03 instead of raising a console event.
constexpr wchar_t kInterrupt = 0x03; // Ctrl+C
// Ctrl+Z cancels only on an empty line; typed later it is dropped.
constexpr wchar_t kEndOfText = 0x1A; // Ctrl+Z
constexpr wchar_t kBackspace = 0x08;
constexpr wchar_t kEscape = 0x1B;

// Owns a handle from CreateFileA and closes it unless it is INVALID_HANDLE_VALUE, which
// CreateFileA returns on failure.
class Handle
{
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle()
    {
        if (Valid())
            ::CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

HANDLE OpenConsole(const char* name)
{
    // Opening CONIN$ and CONOUT$ by name reaches the console itself even when standard input and
    // output are redirected.
    return ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
}

void Show(HANDLE out, const wchar_t* text)
{
    DWORD written = 0;
    ::WriteConsoleW(out, text, static_cast<DWORD>(::lstrlenW(text)), &written, nullptr);
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures the UTF-8 length and the second fills a string of that size;
    // empty text returns early because a zero length makes the measuring call fail.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

std::wstring ToWide(const std::string& utf8)
{
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

std::optional<std::wstring> ReadLine(HANDLE in)
{
    std::wstring line;
    for (;;) {
        wchar_t c = 0;
        DWORD got = 0;
        if (!::ReadConsoleW(in, &c, 1, &got, nullptr) || got == 0)
            return std::nullopt;
        if (c == kInterrupt || (c == kEndOfText && line.empty()))
            return std::nullopt;
        if (c == L'\r' || c == L'\n')
            return line;
        // Backspace removes one UTF-16 unit and does nothing on an empty line; Esc clears the
        // whole line.
        if (c == kBackspace) {
            if (!line.empty())
                line.pop_back();
        } else if (c == kEscape) {
            line.clear();
        } else if (c != kEndOfText) {
            line.push_back(c);
        }
    }
}

} // namespace

std::optional<std::string> AskPassword(const std::string& prompt, const char* terminal)
{
    Handle in(OpenConsole(terminal ? terminal : "CONIN$"));
    Handle out(OpenConsole("CONOUT$"));
    DWORD saved = 0;
    if (!in.Valid() || !out.Valid() || !::GetConsoleMode(in.Get(), &saved))
        return std::nullopt;
    // Only echo, line mode and Ctrl+C handling go off; the other bits are kept so that saved can
    // be set back as it was.
    const DWORD quiet =
        saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    if (!::SetConsoleMode(in.Get(), quiet))
        return std::nullopt;
    Show(out.Get(), ToWide(prompt).c_str());
    const std::optional<std::wstring> line = ReadLine(in.Get());
    // The Enter key was not echoed, so the line end is written here before the mode is put back.
    Show(out.Get(), L"\r\n");
    ::SetConsoleMode(in.Get(), saved);
    // The mode is already restored here, so a cancelled prompt leaves the console as it was.
    if (!line)
        return std::nullopt;
    return ToUtf8(*line);
}
