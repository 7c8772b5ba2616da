// Feeds arbitrary bytes to the Modbus TCP reply path (header length, unwrapping into an RTU
// frame) and, as text, to the network name parser. Besides memory errors it traps when an
// unwrapped frame is longer than its ADU allows or does not carry a good CRC.

#include "MbapFrame.h"
#include "MeterProtocol.h"
#include "NetworkPort.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int len = static_cast<int>(size > 600 ? 600 : size);
    const int whole = AduLength(data, len);
    if (whole > 0 && whole <= len) {
        Byte rtu[kMaxAdu];
        const std::uint16_t transaction =
            len >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 0;
        const int unit = len >= 7 ? data[6] : 0;
        const int n = UnwrapAduAsRtu(data, whole, transaction, unit, rtu, sizeof rtu);
        if (n > whole - 4 ||
            (n > 0 && MeterProtocol::CalcCRC(rtu, n - 2) != (rtu[n - 2] | rtu[n - 1] << 8)))
            __builtin_trap();
    }
    NetworkAddress address;
    std::string error;
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (ParseNetworkAddress(name, address, error) && (address.host.empty() || address.port == 0))
        __builtin_trap();
    return 0;
}
