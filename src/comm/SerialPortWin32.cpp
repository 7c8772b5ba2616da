#include "SerialPort.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <windows.h>

namespace {

HANDLE Native(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// CreateFileA reaches COM1 to COM9 by their bare names only; the device namespace reaches
// every port (COM10 and above, and the virtual ports some adapters create).
std::string DevicePath(const std::string& name)
{
    if (name.rfind("\\\\", 0) == 0)
        return name;
    return "\\\\.\\" + name;
}

// The system's reason for a failed open, as the error number the callers describe.
int ErrnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
        return ENOENT;
    // A COM port held by another program answers "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return EBUSY;
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
        return ENODEV;
    default:
        return EIO;
    }
}

COMMTIMEOUTS LineTimeouts(int intervalMs, int perByteMs)
{
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = static_cast<DWORD>(intervalMs);
    t.ReadTotalTimeoutMultiplier = static_cast<DWORD>(perByteMs);
    t.ReadTotalTimeoutConstant = 0;
    // A write may take its bytes' time on the line plus a margin, never forever: a line held
    // by flow control must not hang the caller.
    t.WriteTotalTimeoutMultiplier = static_cast<DWORD>(perByteMs);
    t.WriteTotalTimeoutConstant = 2000;
    return t;
}

// A read that returns what is queued at once, or waits up to waitMs for the first byte and
// returns as soon as one has come.
COMMTIMEOUTS FirstBytesTimeouts(int intervalMs, int perByteMs, int waitMs)
{
    COMMTIMEOUTS t = LineTimeouts(intervalMs, perByteMs);
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = MAXDWORD;
    t.ReadTotalTimeoutConstant = static_cast<DWORD>(std::max(waitMs, 1));
    return t;
}

// Serial drivers refuse a second open of a port, but not every system does (Wine shares its
// devices), so a port is also claimed by a named mutex, as flock claims it on Linux. False
// when another holder has the claim; *claim is the mutex (null if none could be made).
bool ClaimPort(const std::string& devicePath, HANDLE* claim)
{
    std::string name = "KRV68 serial port " + devicePath;
    for (char& c : name)
        c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    *claim = ::CreateMutexA(nullptr, FALSE, name.c_str());
    if (*claim && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(*claim);
        *claim = nullptr;
        return false;
    }
    return true;
}

void ClearError(HANDLE h)
{
    DWORD errors = 0;
    ::ClearCommError(h, &errors, nullptr);
}

} // namespace

bool SerialPort::OpenDevice(const std::string& name)
{
    // No sharing: another program holding the port keeps it.
    const std::string path = DevicePath(name);
    const HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        m_lastError = ErrnoFor(::GetLastError());
        return false;
    }
    // Only a communication device is a port: never send requests into a file.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(h, &dcb)) {
        m_lastError = ENOTTY;
        ::CloseHandle(h);
        return false;
    }
    HANDLE claim = nullptr;
    if (!ClaimPort(path, &claim)) {
        m_lastError = EBUSY;
        ::CloseHandle(h);
        return false;
    }
    Close();
    m_handle = h;
    m_claim = claim;
    m_portName = name;
    return true;
}

void SerialPort::Configure(unsigned baud, int byteSize, int parity, int stopBits)
{
    if (!IsOpen())
        return;
    const HANDLE h = Native(m_handle);

    // Every setting the driver refuses keeps its previous value; none is an error.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (::GetCommState(h, &dcb)) {
        dcb.BaudRate = baud;
        dcb.ByteSize = static_cast<BYTE>(byteSize);
        dcb.Parity = static_cast<BYTE>(parity);
        dcb.StopBits = static_cast<BYTE>(stopBits);
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        ::SetCommState(h, &dcb);
    }
    COMMTIMEOUTS timeouts = LineTimeouts(m_intervalMs, m_perByteMs);
    ::SetCommTimeouts(h, &timeouts);
    ::SetupComm(h, 1024, 1024);
    ::PurgeComm(h, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void SerialPort::Close()
{
    if (!IsOpen())
        return;
    ::CloseHandle(Native(m_handle));
    if (m_claim)
        ::CloseHandle(Native(m_claim));
    m_handle = nullptr;
    m_claim = nullptr;
    m_portName.clear();
}

int SerialPort::Write(const Byte* buf, int len)
{
    if (!IsOpen() || len <= 0)
        return 0;
    const HANDLE h = Native(m_handle);
    ::PurgeComm(h, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    DWORD sent = 0;
    if (!::WriteFile(h, buf, static_cast<DWORD>(len), &sent, nullptr) ||
        sent != static_cast<DWORD>(len)) {
        ClearError(h);
        return 0;
    }
    // Return once the request has left the port, so that the next write's purge never cuts
    // it short; the write time-outs bound the wait.
    ::FlushFileBuffers(h);
    Notify(Direction::Written, buf, len);
    return len;
}

// Reads into buf from offset got. Waits up to firstWaitMs for the first new byte when got is
// 0, then up to the interval time-out for each further run of bytes; stops when the buffer is
// full or totalMs (0: no limit) has passed. Returns the new total, or -1 on a read error.
int SerialPort::ReadAvailable(Byte* buf, int size, int got, int firstWaitMs, int totalMs)
{
    const HANDLE h = Native(m_handle);
    const ULONGLONG start = ::GetTickCount64();
    int result = got;
    while (result < size) {
        int wait = result == 0 ? firstWaitMs : m_intervalMs;
        if (totalMs > 0) {
            const int left = totalMs - static_cast<int>(::GetTickCount64() - start);
            if (left <= 0)
                break;
            wait = std::min(wait, left);
        }
        COMMTIMEOUTS timeouts = FirstBytesTimeouts(m_intervalMs, m_perByteMs, wait);
        ::SetCommTimeouts(h, &timeouts);
        DWORD n = 0;
        if (!::ReadFile(h, buf + result, static_cast<DWORD>(size - result), &n, nullptr)) {
            ClearError(h);
            result = -1;
            break;
        }
        if (n == 0)
            break; // quiet for the wait: the frame is complete
        result += static_cast<int>(n);
    }
    COMMTIMEOUTS line = LineTimeouts(m_intervalMs, m_perByteMs);
    ::SetCommTimeouts(h, &line);
    return result;
}

int SerialPort::Read(Byte* buf, int size)
{
    if (size <= 0)
        return 0;
    std::memset(buf, 0, static_cast<size_t>(size));
    if (!IsOpen())
        return 0;
    const HANDLE h = Native(m_handle);
    DWORD errors = 0;
    COMSTAT stat{};
    if (!::ClearCommError(h, &errors, &stat) || stat.cbInQue == 0) {
        ::ClearCommError(h, &errors, &stat);
        return 0;
    }
    // Asks for the whole buffer: the read ends when the line stays quiet for the interval
    // time-out or the per-byte total runs out.
    DWORD got = 0;
    if (!::ReadFile(h, buf, static_cast<DWORD>(size), &got, nullptr) || got == 0) {
        ClearError(h);
        std::memset(buf, 0, static_cast<size_t>(size));
        return 0;
    }
    Notify(Direction::Read, buf, static_cast<int>(got));
    return static_cast<int>(got);
}

