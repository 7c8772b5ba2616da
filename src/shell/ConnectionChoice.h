#pragma once

#include <string>

// The connection the operator made last, as it is offered again at the next start. Values
// that cannot be offered (a damaged or hand-edited settings file) fall back to the defaults.
struct ConnectionChoice
{
    std::string port;  // "" : none remembered
    int address = 1;   // 1-247
    int baudIndex = 2; // index into kBaudTexts: 9600
};

ConnectionChoice CheckedConnectionChoice(const std::string& port, int address, int baudIndex);
