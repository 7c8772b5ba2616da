#pragma once

#include "FrameTypes.h"

#include <functional>
#include <utility>

// The one port the tool talks through. Reads and writes return byte counts, 0 for nothing.
class CommPort
{
public:
    enum class Direction
    {
        Written,
        Read
    };
    // Sees every block written and read (a traffic monitor hooks in here).
    using Observer = std::function<void(Direction, const Byte*, int)>;

    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int Write(const Byte* buf, int len) = 0;
    virtual int Read(Byte* buf, int size) = 0;
    // Waits up to timeoutMs for a reply to begin, then reads until `expected` bytes (0: the
    // whole frame) are in or the buffer is full. The buffer is zeroed first.
    virtual int ReadFrame(Byte* buf, int size, int expected, int timeoutMs) = 0;
    // True once the device behind the port has gone (an unplugged adapter, a gateway that
    // closed the connection): no exchange can succeed until the port is opened again.
    virtual bool DeviceGone() const { return false; }
    virtual ~CommPort() = default;

    void SetObserver(Observer observer) { m_observer = std::move(observer); }

protected:
    void Notify(Direction direction, const Byte* buf, int len) const
    {
        if (m_observer && len > 0)
            m_observer(direction, buf, len);
    }

private:
    Observer m_observer;
};
