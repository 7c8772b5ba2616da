#pragma once

#include "FrameTypes.h"

#include <string>
#include <vector>

// What the bytes received for one request were, frame by frame: the reply taken, complete
// frames that do not answer the request (a late reply to an earlier request, another device's
// frame, another function), and bytes that form no frame. One rule for the forms, the link
// keeper and krv68ctl.
//
// A reply answers the request when its device and function are the request's and its length is
// the one the request asks for: for a read, a byte count of 2 per register (function 3) or one
// byte per 8 bits (functions 1 and 2); for a write, the echo of the request's first six bytes.
// Frames of a meter come in the order of the requests, so when more than one frame answers,
// the last one is taken: the ones before it are late replies to earlier requests.

struct ReplyRequest
{
    int address = 0;
    int function = 0;
    int count = 0;              // registers or bits asked (functions 1, 2, 3)
    const Byte* echo = nullptr; // functions 5 and 16: the request, whose 6 bytes come back
};

struct ReplyPart
{
    enum class Kind
    {
        Reply,      // the frame taken as the reply
        Refusal,    // an exception from the addressed device to this function
        Skipped,    // a complete frame that does not answer this request
        Incomplete, // the start of a frame whose end has not come (yet)
        Noise       // bytes that form no frame
    };
    Kind kind = Kind::Noise;
    int offset = 0;
    int length = 0;
    std::string why; // Skipped and Refusal: in words ("from device 7", "2 registers for 51 asked")
};

struct ReplySearch
{
    std::vector<ReplyPart> parts;
    int reply = -1; // index in parts of the reply taken, -1 for none

    bool Found() const { return reply >= 0; }
    const ReplyPart* Reply() const
    {
        return Found() ? &parts[static_cast<size_t>(reply)] : nullptr;
    }
    // The refusal from the addressed device, when there is one and no reply.
    const ReplyPart* Refusal() const;
    // The last part when it is a frame still arriving.
    bool EndsIncomplete() const
    {
        return !parts.empty() && parts.back().kind == ReplyPart::Kind::Incomplete;
    }
    // How many bytes the frame still arriving needs; 0 when none.
    int Missing(int received) const;
};

// The byte count a reply to a read of `count` carries (functions 1, 2, 3); 0 for others.
int ReplyByteCount(int function, int count);

ReplySearch SearchReply(const ReplyRequest& request, const Byte* data, int received);

// "dev 7 read registers (3) reply, 4 data bytes: not the reply to this request (from device 7)":
// the traffic monitor's and the trace's words for a part.
std::string DescribeReplyPart(const ReplyPart& part, const Byte* data);
