#pragma once

#include <string>
#include <vector>

// The serial ports of this machine, as the connection dialog lists them. Linux (PortList.cpp):
// the stable names under /dev/serial/by-id first, then the tty devices that have real
// hardware behind them (USB, ACM, platform UARTs that exist), by their /dev path, each device
// once. Windows (PortListWin32.cpp): the names the registry lists, COM2 before COM10.
std::vector<std::string> ListSerialPorts();

#ifndef _WIN32
// The same, under other roots, so that tests can build a fake /dev and /sys.
std::vector<std::string> ListSerialPorts(const std::string& devRoot, const std::string& sysRoot);
#endif
