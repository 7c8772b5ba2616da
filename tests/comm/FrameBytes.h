#pragma once

// Helpers shared by the codec tests: frames written as hex text, an independent bitwise
// CRC to seal them, and exact-size heap copies so that AddressSanitizer flags any read past
// the bytes a check was given.

#include "CommProtocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Frame = std::vector<Byte>;

// "01 03 00 19" -> {0x01, 0x03, 0x00, 0x19}; blanks are ignored.
Frame Hex(const std::string& text);

// The Modbus CRC computed bit by bit, the way the line standard defines it.
std::uint16_t BitwiseCrc(const Byte* data, std::size_t len);

// The frame with its CRC appended, low byte first.
Frame Sealed(Frame body);

// A copy of the first n bytes of the frame in a heap block of exactly n bytes.
std::unique_ptr<Byte[]> ExactCopy(const Frame& frame, std::size_t n);
