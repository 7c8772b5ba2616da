/*
 * Defines the shared link objects, with the serial port as the starting port, and maps baud
 * indexes to rates; CurrentLink reports whichever port g_pPort points at.
 */
#include "CommGlobals.h"

MeterProtocol g_Protocol;
CommProtocol* g_pProtocol = &g_Protocol;
SerialPort g_SerialPort;
NetworkPort g_NetworkPort;
CommPort* g_pPort = &g_SerialPort;
LinkHealth g_LinkHealth;

int g_nDeviceAddr = 1;
int g_nBaudIndex = 2;
int g_nDataBits = 8;
int g_nParity = 0;
int g_nStopBits = 0;
int g_nConnectionKind = 0;
std::string g_strHost;
unsigned g_nModbusTcpPort = 502;
unsigned g_nRtuTcpPort = 4001;

unsigned BaudForIndex(int index)
{
    static constexpr unsigned kRates[] = {2400, 4800, 9600};
    // Index 2 gives 9600, and any index outside 0-2 gives 0.
    return index >= 0 && index < 3 ? kRates[index] : 0;
}

LinkIdentity CurrentLink()
{
    if (g_pPort == &g_NetworkPort)
        return {g_NetworkPort.PortName(), g_nDeviceAddr, g_NetworkPort.Connection()};
    return {g_SerialPort.PortName(), g_nDeviceAddr, g_SerialPort.Connection()};
}
