#pragma once

#include "FrameTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The Modbus TCP reply stream as the network port reads it: one ADU at a time off the front of
// the bytes received, each either the reply to the last request (turned into the RTU frame the
// meter would have sent), an ADU that answers something else (dropped, with the reason), or a
// header that cannot be Modbus TCP (the rest of what arrived is junk).

struct AduVerdict
{
    enum class Kind
    {
        NeedMore, // the ADU at the front is not complete yet
        Reply,    // the reply: rtuLength bytes written to the RTU buffer
        Dropped,  // a whole ADU that is not the reply (another transaction or unit)
        Junk      // not Modbus TCP: everything received so far is dropped
    };
    Kind kind = Kind::NeedMore;
    int consumed = 0;  // bytes of the stream this verdict covers
    int rtuLength = 0; // Reply
    std::string why;   // Dropped and Junk, in words: "transaction id 5, not 7"
};

// Looks at the front of the `len` bytes received for the reply to `transaction` from `unit`.
AduVerdict TakeAdu(const Byte* in, int len, std::uint16_t transaction, int unit, Byte* rtu,
                   int rtuSize);

// Bytes the network port dropped before a reply, with the reason.
struct DroppedBytes
{
    std::vector<Byte> bytes;
    std::string why;
    bool junk = false; // not Modbus TCP at all (rather than a reply to something else)
};

// "12 bytes dropped (transaction id 5, not 7): 00 05 00 00 ..." for the traffic monitor.
std::string DescribeDropped(const DroppedBytes& dropped);

// What the dropped bytes say about the gateway, for an error message: "the gateway answered
// transaction id 5, not 7", "the gateway sent 37 bytes that are not a reply (protocol id 1)".
// Empty when nothing was dropped.
std::string ExplainDropped(const std::vector<DroppedBytes>& dropped);
