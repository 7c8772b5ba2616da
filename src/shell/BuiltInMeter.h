#pragma once

#include <memory>
#include <string>

// The simulated meter the program serves for --simulate. A POSIX system serves it on a
// pseudo-terminal (BuiltInMeter.cpp); Windows has no pseudo-terminal to serve it on
// (BuiltInMeterNone.cpp), so there the option is not offered.
class CBuiltInMeter
{
public:
    CBuiltInMeter();
    ~CBuiltInMeter();
    CBuiltInMeter(const CBuiltInMeter&) = delete;
    CBuiltInMeter& operator=(const CBuiltInMeter&) = delete;

    static bool Available();
    // Starts the meter (device address 1); the port to open, or empty when it cannot start.
    std::string Start();

private:
    struct Served; // the running meter; each platform's source defines it
    std::unique_ptr<Served> m_served;
};
