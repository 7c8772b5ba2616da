#pragma once

#include "CommProtocol.h"

#include <string>

// Why an exchange with the meter failed, with the message the operator reads.
struct LinkFailure
{
    enum Kind
    {
        None,
        OpenFailed,    // the port could not be opened
        WriteFailed,   // the port took no request (unplugged adapter)
        NoReply,       // silence for the whole time-out
        Incomplete,    // the reply stopped short of its length
        BadCrc,        // a reply of the right length with a wrong CRC
        Exception,     // a Modbus exception reply
        OtherAddress,  // a good frame from another device
        WrongFunction, // a good frame with another function code
        Mismatch       // a good frame that does not answer the request (count, echo)
    };
    Kind kind = None;
    int exceptionCode = 0; // for Exception
    std::string message;

    // A failure worth another attempt: a lost or damaged reply. An exception is the meter's
    // considered answer and an open failure does not go away by itself.
    bool Retryable() const { return kind != None && kind != Exception && kind != OpenFailed; }
};

// Where an exchange went: names the device, port and rate in messages.
struct LinkPlace
{
    std::string port;
    unsigned baud = 0;
    int address = 0;
};

// Explains a reply that the codec's check refused (or an empty one). `function` is the
// request's function code and `expected` the length of the reply it asks for.
LinkFailure DiagnoseReply(const Byte* reply, int received, int function, int expected,
                          const LinkPlace& place);

// The length of the reply that starts in `reply`, as far as its first bytes tell: 5 for an
// exception, the byte count + 5 for a function 1, 2 or 3 reply, else `expected`.
int AnnouncedReplyLength(const Byte* reply, int received, int function, int expected);
