#pragma once

// The lines a saved traffic text starts with, so that the file says where it came from:
//
//   KRV68 traffic
//   Port: /dev/ttyUSB0
//   Device: 1
//   Link: Serial port 9600bps
//   Date: 2024-05-01T12:00:00+02:00
//   (a blank line)

#include <string>

struct TrafficHeader
{
    std::string port; // "not connected" when no link is open
    int address = 0;
    std::string link; // the connection kind, with the rate for a serial port
    std::string date; // ISO-8601
};

std::string FormatTrafficHeader(const TrafficHeader& header);
