#pragma once

#include "MeterLink.h"

#include <optional>

// Who a meter is: its serial number and versions (registers 9000-9005), read once per run.
struct MeterIdentity
{
    long long serial = 0;
    int software = 0;
    int hardware = 0;
};

// Reads the identity of the meter at `address` on the link; nullopt when it does not answer
// (link.Failure() tells why).
std::optional<MeterIdentity> ReadMeterIdentity(MeterLink& link, int address);
