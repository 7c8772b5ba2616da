// What the serial port does alike on every platform: the checks and book-keeping around
// opening a port, the line's timing, and reading a whole reply. The device itself is SerialPort.cpp's (POSIX) or
// SerialPortWin32.cpp's (Windows).
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(const std::string& name, unsigned baud, int byteSize, int parity,
                      int stopBits)
{
    if (baud == 0) {
        m_lastError = EINVAL;
        return false;
    }
    // The name already held is only configured again.
    if (name != m_portName && !OpenDevice(name))
        return false;
    m_lastError = 0;
    m_gone = false;
    ++m_connection;
    SetLineTiming(baud, byteSize, parity, stopBits);
    Configure(baud, byteSize, parity, stopBits);
    return true;
}

void SerialPort::SetLineTiming(unsigned baud, int byteSize, int parity, int stopBits)
{
    const unsigned q = 10000 / baud;
    m_baud = baud;
    // Start bit, data bits, parity bit, stop bits.
    m_bitsPerChar = 1 + (byteSize >= 5 && byteSize <= 8 ? byteSize : 8) + (parity != 0 ? 1 : 0) +
                    (stopBits == 0 ? 1 : 2);
    m_intervalMs = static_cast<int>(3 * q + 3);
    m_perByteMs = static_cast<int>(q + 1);
}

int SerialPort::ReadFrame(Byte* buf, int size, int expected, int timeoutMs)
{
    if (size <= 0)
        return 0;
    std::memset(buf, 0, static_cast<size_t>(size));
    if (!IsOpen())
        return 0;
    const int limit = std::min(size, expected > 0 ? expected : size);
    const int got = ReadAvailable(buf, limit, 0, timeoutMs, 0);
    if (got <= 0) {
        std::memset(buf, 0, static_cast<size_t>(size));
        return 0;
    }
    Notify(Direction::Read, buf, got);
    return got;
}
