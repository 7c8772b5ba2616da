#pragma once

#include <optional>
#include <string>

// Texts and checks of the connection dialog and the status bar's connection pane.
// A leading tab in a status text means "centred in its pane".

inline constexpr const char* kNoConnectionStatus = "\tNo Connection";
inline constexpr const char* kBaudTexts[] = {"2400", "4800", "9600"};
inline constexpr int kMinDeviceAddr = 1;
inline constexpr int kMaxDeviceAddr = 247;
// The link test: 10 registers from address 0, read 200 ms after the request.
inline constexpr int kLinkTestStart = 0;
inline constexpr int kLinkTestCount = 10;
inline constexpr int kLinkTestWaitMs = 200;

// "COM3 9600bps " (port name, baud text, one trailing blank).
std::string FormatPortDescription(const std::string& port, const std::string& baudText);

// "\t[ Device ID : 5 ] COM3 9600bps ".
std::string FormatConnectedStatus(int deviceAddr, const std::string& description);

// "\tConnection lost: reconnecting to /dev/ttyUSB0".
std::string FormatLostStatus(const std::string& port);

// "\tNo reply from device 5": the last requests went unanswered; the values shown are stale.
std::string FormatNoReplyStatus(int deviceAddr);

// "Can't openCOM7!" (no blanks, as the meter tools have always shown it).
std::string FormatOpenFailure(const std::string& port);

// Why a port could not be opened, from the system's error number, with a hint where one helps
// (permission denied: join the dialout group). Empty for 0.
std::string DescribeOpenError(int error);

// The connection kinds of the connection dialog, in its order.
inline constexpr const char* kConnectionKinds[] = {"Serial port", "Modbus TCP", "RTU over TCP"};

// "192.168.1.50:502", "[fe80::1]:502".
std::string HostAndPort(const std::string& host, unsigned port);

// "192.168.1.50:502 Modbus TCP" (IPv6 addresses in brackets).
std::string FormatNetworkDescription(const std::string& host, unsigned port, const char* kind);

// "Can't connect to 192.168.1.50:502!"
std::string FormatConnectFailure(const std::string& host, unsigned port);

// The gateway's host (trimmed) and TCP port as typed: the refusal text for an empty host, one
// with blanks or slashes, or a port outside 1-65535; or nothing (port then holds the number).
std::optional<std::string> CheckNetworkTarget(const std::string& host, const std::string& portText,
                                              unsigned* port);

// The refusal text for a device address outside 1-247, or nothing when it is in range.
std::optional<std::string> CheckDeviceAddress(int addr);
