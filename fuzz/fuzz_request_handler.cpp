// The simulator's request handler given any request that passed the framer's CRC check. Its
// reply, read independently: to this meter's own address only, with a good CRC, the request's
// function (or an exception of it with a code 1-4), and for a read as many data bytes as the
// request asked for.

#include "MeterModel.h"
#include "RequestHandler.h"

#include "FuzzReference.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kOwnAddress = 1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 260)
        return 0;
    static MeterModel model; // writes persist from one input to the next, as on a meter
    std::vector<std::uint8_t> frame(data, data + size);
    const std::uint16_t crc = BitwiseCrc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));

    const RequestHandler::Result r = RequestHandler::Handle(frame, kOwnAddress, model);
    const std::vector<std::uint8_t>& reply = r.reply;
    if (reply.empty())
        return 0;
    if (frame[0] != kOwnAddress || reply.size() < 5 || reply[0] != kOwnAddress)
        __builtin_trap();
    const std::uint16_t replyCrc = BitwiseCrc(reply.data(), reply.size() - 2);
    if (reply[reply.size() - 2] != (replyCrc & 0xFF) || reply[reply.size() - 1] != (replyCrc >> 8))
        __builtin_trap();
    const int function = frame[1];
    if (reply[1] == (function | 0x80)) {
        if (reply.size() != 5 || reply[2] < 1 || reply[2] > 4 || r.exception != reply[2])
            __builtin_trap();
        return 0;
    }
    if (reply[1] != function || r.exception != 0)
        __builtin_trap();
    if ((function == 3 || function == 4) && frame.size() >= 8) {
        const int count = frame[4] * 256 + frame[5];
        if (reply[2] != 2 * count || reply.size() != 5u + 2u * count)
            __builtin_trap();
    }
    if ((function == 1 || function == 2) && frame.size() >= 8) {
        const int count = frame[4] * 256 + frame[5];
        if (reply[2] != (count + 7) / 8 || reply.size() != 5u + reply[2])
            __builtin_trap();
    }
    return 0;
}
