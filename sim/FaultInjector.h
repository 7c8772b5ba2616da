#pragma once

#include "SimTypes.h"

#include <cstdint>
#include <vector>

// The faults armed for the next replies, and what each does to a reply. Not thread-safe:
// MeterSimulator holds its lock around every call.
class FaultInjector
{
public:
    // The next `times` replies get `fault` (-1: every reply until Clear); replaces any armed.
    void Arm(SimFault fault, int times);
    void Clear();
    // The fault for the reply about to be sent, counting it off.
    SimFault Take();

    void SetExceptionCode(int code) { m_exceptionCode = code; }
    int ExceptionCode() const { return m_exceptionCode; }
    void SetLateDelayMs(int ms) { m_lateDelayMs = ms; }
    int LateDelayMs() const { return m_lateDelayMs; }

    // The bytes the meter sends instead of `reply` (the right reply to a request with this
    // function code); empty for silence.
    std::vector<std::uint8_t> Apply(SimFault fault, const std::vector<std::uint8_t>& reply,
                                    int function) const;

private:
    SimFault m_fault = SimFault::None;
    int m_times = 0;
    int m_exceptionCode = 4;  // slave device failure
    int m_lateDelayMs = 1500; // longer than any poll period of the tool
};
