#pragma once

#include "LinkHealth.h"
#include "LinkIdentity.h"
#include "MeterProtocol.h"
#include "SerialPort.h"

// Process-wide link objects. Only the user-interface thread touches them.
extern MeterProtocol g_Protocol;
extern CommProtocol* g_pProtocol;
extern SerialPort g_SerialPort;
extern CommPort* g_pPort;
// The counters of the exchanges over g_SerialPort, and the report of a lost device.
extern LinkHealth g_LinkHealth;

// Connection settings chosen in the connection dialog; kept for the run only.
extern int g_nDeviceAddr; // Modbus device address put in every request
extern int g_nBaudIndex;  // 0 "2400", 1 "4800", 2 "9600"
extern int g_nDataBits;
extern int g_nParity;   // 0 none, 1 odd, 2 even
extern int g_nStopBits; // 0 one, 1 one and a half, 2 two

// The baud rate of a baud-list index (2400, 4800, 9600), or 0 for an unknown index.
unsigned BaudForIndex(int index);

// The link the forms talk over now: g_SerialPort's port and connection, g_nDeviceAddr.
LinkIdentity CurrentLink();
