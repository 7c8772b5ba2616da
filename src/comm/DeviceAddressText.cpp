/*
 * Reads the typed device address as a whole number and range-checks it, returning a refusal text
 * or storing the address.
 */
#include "DeviceAddressText.h"

#include "ConnectionTexts.h"
#include "settings/WholeNumber.h"

std::optional<std::string> ReadDeviceAddress(const std::string& text, int* address)
{
    const WholeNumber::Reading reading = WholeNumber::Read(text, WholeNumber::Shape::Whole);
    if (!reading.Ok())
        return WholeNumber::RefusalMessage(reading, text);
    // An out-of-range whole is turned into 0 before the narrowing cast, so CheckDeviceAddress
    // refuses it: 300 becomes 0, and 0 is below 1.
    const int value = reading.whole < kMinDeviceAddr || reading.whole > kMaxDeviceAddr
                          ? 0
                          : static_cast<int>(reading.whole);
    if (auto refusal = CheckDeviceAddress(value))
        return refusal;
    *address = value;
    return std::nullopt;
}
