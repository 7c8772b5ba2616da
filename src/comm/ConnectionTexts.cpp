/*
 * Formats the connection texts for dialogs and the status pane, and checks the gateway target and
 * the device address. Each function builds its result from its arguments alone. The checks return
 * a refusal text, or nothing when the input passes.
 */
#include "ConnectionTexts.h"

#include <cerrno>
#include <cstring>

std::string FormatPortDescription(const std::string& port, const std::string& baudText)
{
    return port + " " + baudText + "bps ";
}

std::string FormatConnectedStatus(int deviceAddr, const std::string& description)
{
    return "\t[ Device ID : " + std::to_string(deviceAddr) + " ] " + description;
}

std::string FormatNoReplyStatus(int deviceAddr)
{
    return "\tNo reply from device " + std::to_string(deviceAddr);
}

std::string FormatLostStatus(const std::string& port)
{
    return "\tConnection lost: reconnecting to " + port;
}

std::string FormatOpenFailure(const std::string& port)
{
    return "Can't open" + port + "!";
}

std::string DescribeOpenError(int error)
{
    // Error 0 gives an empty detail; any error number not listed falls back to the system's own
    // message from strerror.
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return "Permission denied. Add your user to the dialout group (sudo usermod -aG "
               "dialout $USER) and log in again.";
    case EBUSY:
        return "The port is in use by another program.";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "The port does not exist. Check that the adapter is plugged in.";
    default:
        return std::strerror(error);
    }
}

std::string HostAndPort(const std::string& host, unsigned port)
{
    // Any colon marks an IPv6 address, which gets brackets so that the port's colon stays
    // distinct: "::1" with 502 gives "[::1]:502".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string FormatNetworkDescription(const std::string& host, unsigned port, const char* kind)
{
    return HostAndPort(host, port) + " " + kind;
}

std::string FormatConnectFailure(const std::string& host, unsigned port)
{
    return "Can't connect to " + HostAndPort(host, port) + "!";
}

std::optional<std::string> CheckNetworkTarget(const std::string& host, const std::string& portText,
                                              unsigned* port)
{
    if (host.empty())
        return std::string("Enter the host name or IP address of the gateway!");
    // Blanks, tabs and slashes cannot appear in a host name or address, so the target is refused
    // before any connection is tried.
    if (host.find_first_of(" \t/") != std::string::npos)
        return "\"" + host + "\" is not a host name or IP address!";
    unsigned long value = 0;
    // At most five digits are allowed, so stoul cannot overflow or throw. "99999" passes this test
    // but fails the range check, and "", "0" and "+5" are all refused.
    const bool digits = !portText.empty() && portText.size() <= 5 &&
                        portText.find_first_not_of("0123456789") == std::string::npos;
    if (digits)
        value = std::stoul(portText);
    if (!digits || value < 1 || value > 65535)
        return std::string("TCP port setting range: 1~65535!");
    *port = static_cast<unsigned>(value);
    return std::nullopt;
}

std::optional<std::string> CheckDeviceAddress(int addr)
{
    // The device address range is 1 to 247.
    if (addr < kMinDeviceAddr || addr > kMaxDeviceAddr)
        return std::string("Device address setting range: 1~247!");
    return std::nullopt;
}
