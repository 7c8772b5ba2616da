#pragma once

#include <optional>
#include <string>

// Where serve listens: "HOST:PORT", "[IPv6]:PORT" or ":PORT" (all interfaces), a port from 1 to
// 65535.
struct ListenAddress
{
    std::string host;
    int port = 0;
};

inline constexpr const char* kDefaultListen = "127.0.0.1:8068";

// nullopt with *error set for anything else.
std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string* error);
// Only this machine can connect: 127.0.0.0/8, ::1 or "localhost".
bool IsLoopback(const std::string& host);
