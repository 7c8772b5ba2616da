// The exchange layer's search for the reply among the bytes received, checked against a reading
// of its own (a bitwise CRC, the frame's fields read by hand), not against the search itself.
//
// Arbitrary bytes: a reply taken must be a frame somewhere in them from the addressed device,
// with the request's function and byte count and a good CRC, and the values taken must be that
// frame's; an echo taken must repeat the request with a good CRC.
// Built bytes: complete frames that do not belong to the request (other devices, functions,
// lengths), then the reply: the reply must be taken, with its own values.

#include "Exchange.h"

#include "FuzzReference.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Seal(std::vector<Byte>& frame)
{
    const std::uint16_t crc = BitwiseCrc(frame.data(), frame.size());
    frame.push_back(static_cast<Byte>(crc & 0xFF));
    frame.push_back(static_cast<Byte>(crc >> 8));
}

struct Kind
{
    RequestKind kind;
    int function;
};
constexpr Kind kKinds[] = {
    {RequestKind::ReadRegs, 3}, {RequestKind::ReadCoils, 1}, {RequestKind::ReadInputs, 2}};

int ByteCount(int function, int count)
{
    return function == 3 ? 2 * count : (count + 7) / 8;
}

// The values a good reply frame at `f` carries, read by hand.
std::vector<int> ValuesOf(const Byte* f, int function, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(function == 3 ? (f[3 + 2 * i] << 8 | f[4 + 2 * i])
                                       : (f[3 + i / 8] >> (i % 8)) & 1);
    return values;
}

// Whether some frame in the bytes is a reply to the request with exactly these values.
bool SomeFrameCarries(const Byte* data, int len, int address, int function, int count,
                      const std::vector<int>& values)
{
    const int n = ByteCount(function, count);
    for (int at = 0; at + n + 5 <= len; ++at) {
        const Byte* f = data + at;
        if (f[0] != address || f[1] != function || f[2] != n)
            continue;
        if (BitwiseCrc(f, static_cast<std::size_t>(n + 3)) != (f[n + 3] | f[n + 4] << 8))
            continue;
        if (ValuesOf(f, function, count) == values)
            return true;
    }
    return false;
}

void CheckArbitrary(const Kind& k, int address, int count, const Byte* request, const Byte* reply,
                    int received)
{
    std::vector<int> out(2048, -1);
    if (CheckReply(k.kind, address, reply, received, count, out.data(),
                   static_cast<int>(out.size()))) {
        Require(count > 0);
        out.resize(static_cast<std::size_t>(count));
        Require(SomeFrameCarries(reply, received, address, k.function, count, out));
    }
    if (CheckWriteEcho(request, reply, received)) {
        bool found = false;
        for (int at = 0; at + 8 <= received && !found; ++at) {
            const Byte* f = reply + at;
            bool same = true;
            for (int i = 0; i < 6; ++i)
                same = same && f[i] == request[i];
            found = same && BitwiseCrc(f, 6) == (f[6] | f[7] << 8);
        }
        Require(found);
    }
}

// Frames that do not belong, built from the fuzz bytes, then the reply.
void CheckBuilt(const Kind& k, int address, int count, const Byte* data, int len)
{
    std::vector<Byte> line;
    int at = 0;
    while (at + 3 <= len && line.size() < 600) {
        std::vector<Byte> frame = {data[at], data[at + 1], 0};
        const int n = data[at + 2] % 40;
        frame[2] = static_cast<Byte>(n);
        at += 3;
        for (int i = 0; i < n; ++i)
            frame.push_back(at < len ? data[at++] : 0);
        // Only frames a meter sends: a read reply of another device, function or length.
        const bool belongs =
            frame[0] == address && frame[1] == k.function && n == ByteCount(k.function, count);
        if (belongs || (frame[1] != 1 && frame[1] != 2 && frame[1] != 3 && frame[1] != 4))
            continue;
        Seal(frame);
        line.insert(line.end(), frame.begin(), frame.end());
    }
    std::vector<Byte> reply = {static_cast<Byte>(address), static_cast<Byte>(k.function),
                               static_cast<Byte>(ByteCount(k.function, count))};
    for (int i = 0; i < ByteCount(k.function, count); ++i)
        reply.push_back(static_cast<Byte>(0x5A ^ (i * 37)));
    Seal(reply);
    line.insert(line.end(), reply.begin(), reply.end());

    std::vector<int> out(2048, -1);
    Require(CheckReply(k.kind, address, line.data(), static_cast<int>(line.size()), count,
                       out.data(), static_cast<int>(out.size())));
    out.resize(static_cast<std::size_t>(count));
    Require(out == ValuesOf(reply.data(), k.function, count));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Four bytes choose the request, eight more are a write request; the rest is the reply.
    if (size < 12 || size > 1024)
        return 0;
    const int address = 1 + data[0] % 247;
    const Kind& k = kKinds[data[1] % 3];
    const int count = 1 + data[2] % (k.function == 3 ? 125 : 250);
    const bool built = data[3] & 1;
    const Byte* request = data + 4;
    const Byte* reply = data + 12;
    const int received = static_cast<int>(size - 12);
    if (built)
        CheckBuilt(k, address, count, reply, received);
    else
        CheckArbitrary(k, address, count, request, reply, received);
    return 0;
}
