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

std::optional<std::string> CheckDeviceAddress(int addr)
{
    if (addr < kMinDeviceAddr || addr > kMaxDeviceAddr)
        return std::string("Device address setting range: 1~247!");
    return std::nullopt;
}
