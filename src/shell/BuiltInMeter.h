#pragma once

#include "ConnectionChoice.h"

#include <memory>

// The simulated meter the program serves for --simulate. A POSIX system serves it on a
// pseudo-terminal (BuiltInMeter.cpp); Windows has no pseudo-terminal, so there it is served
// as RTU over TCP on a free loopback port (BuiltInMeterTcp.cpp).
class CBuiltInMeter
{
public:
    CBuiltInMeter();
    ~CBuiltInMeter();
    CBuiltInMeter(const CBuiltInMeter&) = delete;
    CBuiltInMeter& operator=(const CBuiltInMeter&) = delete;

    static bool Available();
    // Starts the meter (device address 1); false when it cannot start. *served: the
    // connection that reaches it (a serial port, or RTU over TCP to 127.0.0.1).
    bool Start(ConnectionChoice* served);

private:
    struct Served; // the running meter; each platform's source defines it
    std::unique_ptr<Served> m_served;
};
