/*
 * Works out whether a system-info write gives the meter another device address or baud rate than
 * the connection uses, and builds the operator messages for the cases the header lists.
 */
#include "LinkChange.h"

#include "SystemInfoCodec.h"

#include <string>

namespace {

constexpr int kAddressIndex = 0; // register 200
constexpr int kBaudIndex = 5;    // register 205

} // namespace

unsigned MeterBaudForCode(int code)
{
    switch (code) {
    case 0:
        return 4800;
    case 1:
        return 9600;
    default:
        return 0;
    }
}

LinkChange LinkChangeOf(const RegisterWrite& write, int connectedAddress, unsigned connectedBaud)
{
    LinkChange change;
    // Only a write of exactly the system-info block counts. Any other write returns the default,
    // with nothing changed.
    if (write.start != SystemInfoCodec::kStart || write.Count() != SystemInfoCodec::kCount)
        return change;
    change.address = write.values[kAddressIndex];
    change.baud = MeterBaudForCode(write.values[kBaudIndex]);
    change.addressChanged = change.address != connectedAddress;
    // An unknown baud code gives 0, which differs from any nonzero connected rate, so it counts as
    // a change.
    change.baudChanged = change.baud != connectedBaud;
    return change;
}

Refusal MovedAddressNotice(int address)
{
    const std::string a = std::to_string(address);
    return {"The meter now answers at device address " + a +
                ".\nConnect again with device address " + a + " to go on working with it.",
            "KRV68", Refusal::Information};
}

Refusal UnconfirmedMoveRefusal(const LinkChange& change)
{
    return {"Communication failed!\nIf the meter took the new settings, it now answers at device "
            "address " +
                std::to_string(change.address) + ", " + std::to_string(change.baud) +
                " baud: connect again with them and press Read to check.",
            "Warning", Refusal::Stop};
}
