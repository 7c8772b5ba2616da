#pragma once

#include <string>

// Which meter a read came from: the port, the device address asked and the connection (the
// port's count of successful opens). A read made at another address, or before a Stop and a
// new Connect (perhaps to another meter on the same port), belongs to another link.
struct LinkIdentity
{
    std::string port;
    int address = 0;
    unsigned connection = 0;

    bool operator==(const LinkIdentity&) const = default;
};
