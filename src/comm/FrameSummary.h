#pragma once

#include "FrameTypes.h"

#include <string>

// What a block of bytes on the line says, in one line of text for the traffic monitor and
// `krv68ctl --trace`: device, function, start and count (or byte count), exception name, CRC
// good or bad. A block may hold more than one frame (a late reply before the right one) or
// bytes that form no frame (noise, the tail of a cut reply); each part is named.

struct FrameSummary
{
    std::string text;
    bool bad = false; // a bad CRC, a short frame or bytes that form no frame
};

// fromMaster: the block was sent by the master (requests) rather than by a meter (replies);
// the same function code frames differently in the two directions.
FrameSummary DescribeFrames(const Byte* data, int len, bool fromMaster);

// "01 03 00 00 00 33 05 DE".
std::string HexBytes(const Byte* data, int len);

// The length of the frame that starts at `frame`, as far as its first `available` bytes tell:
// 0 when they do not tell yet (too few bytes) or the function code is unknown.
int AnnouncedFrameLength(const Byte* frame, int available, bool fromMaster);

// Whether the last two of `len` bytes are the CRC of the ones before.
bool FrameCrcGood(const Byte* frame, int len);

// "illegal data address" ... for the standard Modbus exception codes, "" for others.
const char* ModbusExceptionName(int code);
