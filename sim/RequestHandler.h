#pragma once

#include "SimTypes.h"

#include <cstdint>
#include <vector>

class MeterModel;

// The Modbus RTU slave logic: one request frame (CRC already good) in, the meter's reply out.
// Answers only its own address; a broadcast (address 0) write is carried out without reply.
// Exception 1 for an unknown function, 2 for addresses the meter does not hold, 3 for a
// request whose length does not fit its function, counts outside the Modbus limits, bad
// values and factory writes without the key word. A frame shorter than 4 bytes gets nothing.
class RequestHandler
{
public:
    struct Result
    {
        SimRequest request;              // the decoded request, for the log
        std::vector<std::uint8_t> reply; // empty: the meter says nothing
        bool addressed = false;          // sent to this meter's own address
        int exception = 0;               // the exception code replied, 0 for a normal reply
    };

    static Result Handle(const std::vector<std::uint8_t>& frame, int ownAddress, MeterModel& model);

    // address, function | 0x80, code, CRC
    static std::vector<std::uint8_t> ExceptionReply(int address, int function, int code);
    // Appends the CRC, low byte first.
    static void AppendCrc(std::vector<std::uint8_t>* frame);
};
