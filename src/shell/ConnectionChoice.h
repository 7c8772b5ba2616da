#pragma once

#include <string>

// The connection the operator made last, as it is offered again at the next start. Values
// that cannot be offered (a damaged or hand-edited settings file) fall back to the defaults.
struct ConnectionChoice
{
    int kind = 0;      // 0 serial port, 1 Modbus TCP, 2 RTU over TCP
    std::string port;  // the serial port; "" : none remembered
    int address = 1;   // 1-247
    int baudIndex = 2; // index into kBaudTexts: 9600
    std::string host;  // the gateway; "" : none remembered
    unsigned modbusTcpPort = 502;
    unsigned rtuTcpPort = 4001;
};

// The choice as read back, with every value that cannot be offered put back to its default.
ConnectionChoice CheckedConnectionChoice(const ConnectionChoice& read);
