#pragma once

#include <optional>
#include <string>

// The device address as typed in the connection dialog, read whole: the address in *address,
// or the refusal to show ("\"12abc\" is not a number!", "Please enter a number!", "Device
// address setting range: 1~247!") with *address untouched.
std::optional<std::string> ReadDeviceAddress(const std::string& text, int* address);
