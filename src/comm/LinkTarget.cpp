/*
 * Builds a LinkTarget from the process-wide connection settings, and later reopens it through the
 * matching global port, which then becomes g_pPort.
 */
#include "LinkTarget.h"

#include "CommGlobals.h"
#include "ConnectionTexts.h"

std::string LinkTargetName(const LinkTarget& target)
{
    return target.IsNetwork() ? HostAndPort(target.port, target.tcpPort) : target.port;
}

LinkTarget CurrentLinkTarget()
{
    LinkTarget target;
    // Kind 1 is Modbus TCP and kind 2 is RTU over TCP, each with its own TCP port setting; any
    // other value is a serial line.
    switch (g_nConnectionKind) {
    case 1:
    case 2:
        target.kind =
            g_nConnectionKind == 1 ? LinkTarget::Kind::ModbusTcp : LinkTarget::Kind::RtuOverTcp;
        target.port = g_strHost;
        target.tcpPort = g_nConnectionKind == 1 ? g_nModbusTcpPort : g_nRtuTcpPort;
        break;
    default:
        target.port = g_SerialPort.PortName();
        target.baud = BaudForIndex(g_nBaudIndex);
        target.dataBits = g_nDataBits;
        target.parity = g_nParity;
        target.stopBits = g_nStopBits;
        break;
    }
    return target;
}

bool OpenLinkTarget(const LinkTarget& target)
{
    if (target.IsNetwork()) {
        const auto framing = target.kind == LinkTarget::Kind::ModbusTcp
                                 ? NetworkPort::Framing::ModbusTcp
                                 : NetworkPort::Framing::RtuOverTcp;
        if (!g_NetworkPort.Open(target.port, target.tcpPort, framing))
            return false;
        // g_pPort changes only after Open succeeds, so a failed reopen leaves exchanges going
        // through the port set before.
        g_pPort = &g_NetworkPort;
        return true;
    }
    if (!g_SerialPort.Open(target.port, target.baud, target.dataBits, target.parity,
                           target.stopBits))
        return false;
    g_pPort = &g_SerialPort;
    return true;
}
