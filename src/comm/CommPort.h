#pragma once

#include "FrameTypes.h"

// The one port the tool talks through. Reads and writes return byte counts, 0 for nothing.
class CommPort
{
public:
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int Write(const Byte* buf, int len) = 0;
    virtual int Read(Byte* buf, int size) = 0;
    // Waits up to timeoutMs for a reply to begin, then reads until `expected` bytes (0: the
    // whole frame) are in or the buffer is full. The buffer is zeroed first.
    virtual int ReadFrame(Byte* buf, int size, int expected, int timeoutMs) = 0;
    // True once the device behind the port has gone (an unplugged adapter): no exchange can
    // succeed until the port is opened again.
    virtual bool DeviceGone() const { return false; }
    virtual ~CommPort() = default;
};
