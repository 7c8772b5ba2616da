#include "ConnectionChoice.h"

#include "comm/ConnectionTexts.h"

#include <iterator>

ConnectionChoice CheckedConnectionChoice(const std::string& port, int address, int baudIndex)
{
    ConnectionChoice choice;
    choice.port = port;
    if (!CheckDeviceAddress(address))
        choice.address = address;
    if (baudIndex >= 0 && baudIndex < static_cast<int>(std::size(kBaudTexts)))
        choice.baudIndex = baudIndex;
    return choice;
}
