// Feeds arbitrary bytes, exactly as many as were "received", to the exchange layer's search for
// the reply among them: the reply of a read request and the echo of a write. Besides memory
// errors it traps on a reply taken from another device address or with the wrong byte count,
// and on an echo that does not repeat the request.

#include "Exchange.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr RequestKind kKinds[] = {RequestKind::None, RequestKind::ReadRegs, RequestKind::ReadCoils,
                                  RequestKind::ReadInputs};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Three bytes choose the request, eight more are a write request; the rest is the reply.
    if (size < 11 || size > 1024)
        return 0;
    const int address = data[0];
    const int count = data[1] % 130;
    const RequestKind kind = kKinds[data[2] % 4];
    const Byte* request = data + 3;
    const Byte* reply = data + 11;
    const int received = static_cast<int>(size - 11);

    std::vector<int> out(2048, -1);
    if (CheckReply(kind, address, reply, received, count, out.data(),
                   static_cast<int>(out.size()))) {
        const int expected = kind == RequestKind::ReadRegs ? 2 * count : (count + 7) / 8;
        bool found = false;
        for (int offset = 0; offset + expected + 5 <= received && !found; ++offset)
            found = reply[offset] == address && reply[offset + 2] == expected;
        Require(found);
    }
    if (CheckWriteEcho(request, reply, received)) {
        const Byte* end = reply + received;
        Require(std::search(reply, end, request, request + 6) != end);
    }
    return 0;
}
