#pragma once

#include "FrameTypes.h"

#include <cstdint>

// Modbus TCP application header (MBAP): transaction id, protocol id 0, length (unit id and
// PDU), unit id. The network port turns RTU frames into ADUs and back, so everything above it
// only ever sees RTU frames.
inline constexpr int kMbapHeader = 7;
inline constexpr int kMaxAdu = kMbapHeader + 253;

// Wraps the RTU frame (address, PDU, CRC) as an ADU with this transaction id: the address
// becomes the unit id, the CRC is dropped. Returns the ADU length, 0 for a frame too short
// or too long to carry.
int WrapRtuAsAdu(const Byte* rtu, int len, std::uint16_t transaction, Byte* adu);

// The whole length of the ADU whose header starts buf: 0 while fewer than kMbapHeader bytes
// are in, -1 when the header cannot start a Modbus TCP frame (protocol id not 0, length field
// outside 2 ... 254).
int AduLength(const Byte* buf, int got);

// Turns a complete ADU back into the RTU frame the meter would have sent (unit id, PDU, CRC
// computed here) when it answers this transaction from this unit. Returns the RTU length, 0
// for an ADU of another transaction or unit (dropped like noise).
int UnwrapAduAsRtu(const Byte* adu, int len, std::uint16_t transaction, int unit, Byte* rtu,
                   int size);
