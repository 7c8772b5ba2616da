/*
 * Reads a meter's serial number and its software and hardware versions from six registers that
 * start at 9000.
 */
#include "MeterIdentity.h"

namespace {

constexpr int kIdentityStart = 9000;
constexpr int kIdentityCount = 6;

} // namespace

std::optional<MeterIdentity> ReadMeterIdentity(MeterLink& link, int address)
{
    // Only the address changes, and the current baud is kept.
    if (!link.Reconfigure(address, link.Settings().baud))
        return std::nullopt;
    std::vector<int> id;
    if (!link.ReadRegisters(kIdentityStart, kIdentityCount, id))
        return std::nullopt;
    MeterIdentity identity;
    // The serial is built low word first: id[0]=0x1234 and id[1]=0x0001 give 0x11234, which is
    // 70196.
    identity.serial = static_cast<long long>(id[0]) | (static_cast<long long>(id[1]) << 16);
    identity.software = id[4];
    identity.hardware = id[5];
    return identity;
}
