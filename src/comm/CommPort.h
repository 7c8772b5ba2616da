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
    virtual ~CommPort() = default;
};
