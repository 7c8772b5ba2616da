/*
 * Turns a Modbus RTU reply that the codec refused into a LinkFailure with an operator message.
 * DiagnoseReply checks in a fixed order: no bytes at all, fewer bytes than the header announces, a
 * bad CRC, another slave address, an exception reply, another function code, and finally a generic
 * mismatch. The order matters. The CRC is only checked over a frame that is complete. The address
 * and function bytes are only trusted once the CRC has passed.
 */
#include "LinkFailure.h"

#include "FrameSummary.h"
#include "MeterProtocol.h"
#include "NetworkPort.h"

namespace {

std::string Device(const LinkPlace& place)
{
    return "device " + std::to_string(place.address);
}

// Ports that IsNetworkName accepts get no baud rate. Example: "/dev/ttyUSB0" at 9600 gives " on
// /dev/ttyUSB0 at 9600 baud".
std::string OnPort(const LinkPlace& place)
{
    if (IsNetworkName(place.port))
        return " on " + place.port;
    return " on " + place.port + " at " + std::to_string(place.baud) + " baud";
}

// The CRC covers every byte but the last two and is stored low byte first. The caller must have at
// least lengthWithCrc bytes.
bool CrcGood(const Byte* frame, int lengthWithCrc)
{
    const int n = lengthWithCrc - 2;
    const std::uint16_t crc = MeterProtocol::CalcCRC(frame, n);
    return frame[n] == (crc & 0xFF) && frame[n + 1] == (crc >> 8);
}

// The code stays 0 for every kind but Exception.
LinkFailure Make(LinkFailure::Kind kind, std::string message, int code = 0)
{
    LinkFailure f;
    f.kind = kind;
    f.exceptionCode = code;
    f.message = std::move(message);
    return f;
}

} // namespace

// The exception bit is checked first, so it wins even for counted functions. Example: a function 3
// reply starting 01 03 04 announces 4 data bytes. Adding the address, function, count and two CRC
// bytes gives 9.
int AnnouncedReplyLength(const Byte* reply, int received, int function, int expected)
{
    if (received >= 2 && (reply[1] & 0x80))
        return 5;
    const bool counted = function == 1 || function == 2 || function == 3;
    if (counted && received >= 3 && reply[1] == function)
        return reply[2] + 5;
    return expected;
}

LinkFailure DiagnoseReply(const Byte* reply, int received, int function, int expected,
                          const LinkPlace& place)
{
    using K = LinkFailure::Kind;
    if (reply == nullptr || received <= 0)
        return Make(K::NoReply, "no reply from " + Device(place) + OnPort(place));

    const int length = AnnouncedReplyLength(reply, received, function, expected);
    // A length under 4 cannot hold an address, a function and a CRC. The check also keeps CrcGood
    // from indexing before the frame.
    if (received < length || length < 4)
        return Make(K::Incomplete, "incomplete reply from " + Device(place) + OnPort(place) + " (" +
                                       std::to_string(received) + " of " + std::to_string(length) +
                                       " bytes)");
    if (!CrcGood(reply, length))
        return Make(K::BadCrc, "bad CRC in the reply from " + Device(place) + OnPort(place));
    if (reply[0] != place.address)
        return Make(K::OtherAddress, "reply from device " + std::to_string(reply[0]) +
                                         " instead of " + Device(place) + " on " + place.port);
    // This branch is reached only after the CRC and address checks have passed, so reply[2] is a
    // real exception code.
    if (reply[1] == (function | 0x80)) {
        const int code = reply[2];
        const std::string name = ModbusExceptionName(code);
        return Make(K::Exception,
                    Device(place) + " answered with exception " + std::to_string(code) +
                        (name.empty() ? "" : " (" + name + ")"),
                    code);
    }
    if (reply[1] != function)
        return Make(K::WrongFunction, Device(place) + " answered function " +
                                          std::to_string(reply[1]) + " to a function " +
                                          std::to_string(function) + " request");
    // The frame is sound and from the right device, yet the codec still refused it, for example
    // over a wrong count or echo.
    return Make(K::Mismatch, "the reply from " + Device(place) + " does not match the request");
}
