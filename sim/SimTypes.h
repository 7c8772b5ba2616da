#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// One request frame the simulated meter received (CRC good), whoever it was addressed to.
struct SimRequest
{
    int address = 0;               // slave address byte (0 = broadcast)
    int function = 0;              // function code
    int start = -1;                // start register / coil / input; -1 when the layout is unknown
    int count = -1;                // registers or bits; 1 for functions 5 and 6; -1 when unknown
    std::vector<int> values;       // registers written (16); the value field of a 5 or 6 write
    std::vector<std::uint8_t> raw; // the whole frame as received, CRC included
    std::chrono::steady_clock::time_point time{}; // when the frame was complete
};

// What the simulator does to the reply of a request that is addressed to it.
enum class SimFault
{
    None,
    NoReply,       // the meter stays silent
    BadCrc,        // the right reply with its CRC inverted
    WrongFunction, // a well-formed reply carrying another function code
    Exception,     // an exception reply (code 4 unless set otherwise)
    Late,          // the right reply, sent after the late delay (1500 ms unless set)
    Truncated,     // the first half of the right reply only
    Garbage,       // line noise instead of the reply
    OtherAddress,  // the right reply, but from another slave address
    OtherEcho,     // a write's echo names the next register (coil); other replies unchanged
    Unplug,        // the pty goes away: the tool's reads and writes fail
};

// "no-reply", "bad-crc", ... as the command line spells them; empty for an unknown value.
std::string SimFaultName(SimFault fault);
// Parses SimFaultName's spelling; false when the text names no fault.
bool ParseSimFault(const std::string& text, SimFault* fault);
