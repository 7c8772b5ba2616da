#pragma once

#include "CommPort.h"

#include <string>

// A serial port: POSIX termios on Linux (SerialPort.cpp), the Win32 communication API on
// Windows (SerialPortWin32.cpp). Open is exclusive; Read returns at once when nothing has
// arrived and otherwise reads until the buffer is full or the line stays quiet for the
// interval time-out; Write purges the input first, so only the reply to the latest request can
// ever be read, and returns once the request has left the port (drained), so that nothing
// written later can cut it short.
class SerialPort : public CommPort
{
public:
    SerialPort() = default;
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // parity: 0 none, 1 odd, 2 even; stopBits: 0 one, 1 one and a half (two here), 2 two.
    // Opening the name already held only reconfigures the line. A failed open keeps the
    // port already held and leaves the reason in LastError(): the errno of the open, EBUSY
    // when another user holds the line, ENOTTY for a path that is not a terminal, EINVAL
    // for baud 0. On Windows a COM name of any number opens (COM10 as \\.\COM10) and the
    // system's reason is given as the nearest of these numbers.
    bool Open(const std::string& name, unsigned baud, int byteSize, int parity, int stopBits);
    void Close() override;
#ifdef _WIN32
    bool IsOpen() const override { return m_handle != nullptr; }
#else
    bool IsOpen() const override { return m_fd >= 0; }
#endif
    int Write(const Byte* buf, int len) override;
    int Read(Byte* buf, int size) override;

    // Waits up to timeoutMs for the first byte, then reads until `expected` bytes are in, the
    // buffer is full or the line stays quiet for the interval time-out. The buffer is zeroed
    // first; returns the number of bytes read.
    int ReadFrame(Byte* buf, int size, int expected, int timeoutMs) override;

    const std::string& PortName() const
    {
        return m_portName;
    }
    // Counts the successful opens: a new number for every connection.
    unsigned Connection() const { return m_connection; }
    int LastError() const { return m_lastError; }
    // True once a write or read failed the way a vanished device fails (an unplugged USB
    // adapter: EIO, ENXIO, ENODEV; a pseudo-terminal whose other side closed: EIO, hang-up).
    // The port stays open until Close; a successful Open clears it.
    bool DeviceGone() const override { return m_gone; }
    int IntervalTimeoutMs() const { return m_intervalMs; }
    int PerByteTimeoutMs() const { return m_perByteMs; }

private:
    // The platform's part of Open: opens and claims a port other than the one held, and only
    // then closes that one. False, with the reason in m_lastError, when it cannot.
    bool OpenDevice(const std::string& name);
    // The interval and per-byte time-outs and a character's time on the line.
    void SetLineTiming(unsigned baud, int byteSize, int parity, int stopBits);
    // The platform's settings of the open line; nothing when no port is open.
    void Configure(unsigned baud, int byteSize, int parity, int stopBits);
    int ReadAvailable(Byte* buf, int size, int got, int firstWaitMs, int totalMs);
    bool Drain(int len);
    void NoteError(int error);
    void NoteEvents(short revents);

    std::string m_portName;
#ifdef _WIN32
    void* m_handle = nullptr; // the port's HANDLE; never INVALID_HANDLE_VALUE
    void* m_claim = nullptr;  // the named mutex that marks the port as ours
#else
    int m_fd = -1;
#endif
    int m_intervalMs = 0;
    int m_perByteMs = 0;
    unsigned m_baud = 9600;
    int m_bitsPerChar = 10;
    int m_lastError = 0;
    unsigned m_connection = 0;
    bool m_gone = false;
};
