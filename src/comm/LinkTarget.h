#pragma once

#include <string>

// A connection as the operator made it, with all it takes to open it again: a serial port and
// its line settings, or a gateway's host and TCP port with the framing.
struct LinkTarget
{
    enum class Kind
    {
        Serial,
        ModbusTcp,
        RtuOverTcp
    };
    Kind kind = Kind::Serial;
    std::string port; // the serial port's path, or the gateway's host
    unsigned baud = 9600;
    int dataBits = 8;
    int parity = 0;   // 0 none, 1 odd, 2 even
    int stopBits = 0; // 0 one, 1 one and a half, 2 two
    unsigned tcpPort = 502;

    bool IsNetwork() const { return kind != Kind::Serial; }
    bool operator==(const LinkTarget&) const = default;
};

// What the operator calls the link: "/dev/ttyUSB0" or "192.168.1.50:502".
std::string LinkTargetName(const LinkTarget& target);

// The connection the connection dialog made, from the process-wide settings and the open port.
LinkTarget CurrentLinkTarget();

// Opens the target's port (the serial port or the network port) with its settings and makes it
// the port every exchange goes through. False when it does not open; g_pPort is unchanged then.
bool OpenLinkTarget(const LinkTarget& target);
