/*
 * Builds CLI11 validators that read option text as a whole number and check its range, or check a
 * network port name. Each returns an empty string to accept the text, or the refusal text.
 */
#include "NumberOptions.h"

#include "NetworkPort.h"
#include "settings/WholeNumber.h"

namespace {

// The refusal of a text that is no whole number, or nothing with the number in *value.
std::string ReadWhole(const std::string& text, long long* value)
{
    // Shape::Whole asks for a whole number. A failed reading's message comes from WholeNumber.
    const WholeNumber::Reading reading = WholeNumber::Read(text, WholeNumber::Shape::Whole);
    if (!reading.Ok())
        return WholeNumber::RefusalMessage(reading, text);
    *value = reading.whole;
    return {};
}

} // namespace

CLI::Validator WholeOption(long long low, long long high)
{
    // The range text, such as "1-65535", serves as the validator's description and in the
    // out-of-range message, e.g. "70000 is not in 1-65535".
    const std::string range = std::to_string(low) + "-" + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            long long value = 0;
            if (std::string error = ReadWhole(text, &value); !error.empty())
                return error;
            if (value < low || value > high)
                return text + " is not in " + range;
            return {};
        },
        range);
}

CLI::Validator LineRateOption()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            long long value = 0;
            if (std::string error = ReadWhole(text, &value); !error.empty())
                return error;
            if (value != 2400 && value != 4800 && value != 9600)
                return text + " is not 2400, 4800 or 9600";
            return {};
        },
        "2400, 4800 or 9600");
}

CLI::Validator PortOption()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Anything that is not a network name, such as a serial device path, is accepted here
            // unchecked. Network names must parse as a NetworkAddress.
            if (!IsNetworkName(text))
                return {};
            NetworkAddress address;
            std::string error;
            return ParseNetworkAddress(text, address, error) ? std::string() : error;
        },
        "");
}
