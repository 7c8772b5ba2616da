/*
 * Starts from a default ConnectionChoice and copies each read value only when it can be offered,
 * so each bad value falls back on its own.
 */
#include "ConnectionChoice.h"

#include "comm/ConnectionTexts.h"

#include <iterator>

namespace {

unsigned CheckedTcpPort(unsigned port, unsigned fallback)
{
    // A read port of 0 or 70000 gives the fallback, which is the ConnectionChoice default.
    return port >= 1 && port <= 65535 ? port : fallback;
}

} // namespace

ConnectionChoice CheckedConnectionChoice(const ConnectionChoice& read)
{
    ConnectionChoice choice;
    choice.port = read.port;
    if (read.kind >= 0 && read.kind < static_cast<int>(std::size(kConnectionKinds)))
        choice.kind = read.kind;
    if (!CheckDeviceAddress(read.address))
        choice.address = read.address;
    if (read.baudIndex >= 0 && read.baudIndex < static_cast<int>(std::size(kBaudTexts)))
        choice.baudIndex = read.baudIndex;
    unsigned ignored = 0;
    if (!CheckNetworkTarget(read.host, "1", &ignored))
        choice.host = read.host;
    choice.modbusTcpPort = CheckedTcpPort(read.modbusTcpPort, choice.modbusTcpPort);
    choice.rtuTcpPort = CheckedTcpPort(read.rtuTcpPort, choice.rtuTcpPort);
    // A network kind with no gateway to offer is no network choice.
    if (choice.kind != 0 && choice.host.empty())
        choice.kind = 0;
    return choice;
}
