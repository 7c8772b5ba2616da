#pragma once

#include "LinkHealth.h"
#include "LinkIdentity.h"
#include "MeterProtocol.h"
#include "NetworkPort.h"
#include "SerialPort.h"

#include <string>

// Process-wide link objects. Only the user-interface thread touches them.
extern MeterProtocol g_Protocol;
extern CommProtocol* g_pProtocol;
extern SerialPort g_SerialPort;
extern NetworkPort g_NetworkPort;
extern CommPort* g_pPort; // g_SerialPort or g_NetworkPort
// The counters of the exchanges over g_pPort, and the report of a lost device.
extern LinkHealth g_LinkHealth;

// Connection settings chosen in the connection dialog; kept for the run only.
extern int g_nDeviceAddr; // Modbus device address put in every request
extern int g_nBaudIndex;  // 0 "2400", 1 "4800", 2 "9600"
extern int g_nDataBits;
extern int g_nParity;   // 0 none, 1 odd, 2 even
extern int g_nStopBits; // 0 one, 1 one and a half, 2 two
// The network side: 0 serial port, 1 Modbus TCP, 2 RTU over TCP; the gateway's host and the
// TCP port last used with each framing.
extern int g_nConnectionKind;
extern std::string g_strHost;
extern unsigned g_nModbusTcpPort;
extern unsigned g_nRtuTcpPort;

// The baud rate of a baud-list index (2400, 4800, 9600), or 0 for an unknown index.
unsigned BaudForIndex(int index);

// The link the forms talk over now: g_pPort's name and connection, g_nDeviceAddr.
LinkIdentity CurrentLink();
