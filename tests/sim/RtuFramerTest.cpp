// Cutting a request stream into frames, with noise and partial frames on the line; the
// handler given frames whose length does not fit their function.

#include "RtuFramer.h"
#include "MeterModel.h"
#include "RequestHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kReadTen = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
const Bytes kClearEnergy = {0x01, 0x10, 0x00, 0xFC, 0x00, 0x01, 0x02, 0x00, 0x4E, 0x32, 0x58};
const Bytes kCoilOn = {0x01, 0x05, 0x00, 0x00, 0xFF, 0x00, 0x8C, 0x3A};

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(RtuFramerTest, FindsFramesWhateverTheChunksAndNoise)
{
    struct Case
    {
        const char* what;
        Bytes stream;
        std::size_t chunk; // bytes fed at a time
        std::vector<Bytes> frames;
        std::size_t discarded;
    };
    const std::vector<Case> cases = {
        {"one byte at a time", kClearEnergy, 1, {kClearEnergy}, 0},
        {"back to back",
         Join({kReadTen, kClearEnergy, kCoilOn}),
         64,
         {kReadTen, kClearEnergy, kCoilOn},
         0},
        {"noise first", Join({{0xFF, 0x00, 0x13}, kReadTen}), 64, {kReadTen}, 3},
        {"bad CRC dropped",
         Join({{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCE}, kCoilOn}),
         64,
         {kCoilOn},
         8},
        {"unknown function",
         {0x01, 0x2B, 0x0E, 0x01, 0x00, 0x70, 0x77},
         64,
         {{0x01, 0x2B, 0x0E, 0x01, 0x00, 0x70, 0x77}},
         0},
    };
    for (const Case& c : cases) {
        RtuFramer framer;
        std::vector<Bytes> found;
        for (std::size_t at = 0; at < c.stream.size(); at += c.chunk) {
            framer.Feed(c.stream.data() + at, std::min(c.chunk, c.stream.size() - at));
            Bytes frame;
            while (framer.Next(&frame))
                found.push_back(frame);
        }
        EXPECT_EQ(found, c.frames) << c.what;
        EXPECT_EQ(framer.Discarded(), c.discarded) << c.what;
        EXPECT_FALSE(framer.Pending()) << c.what;
    }
}

TEST(RtuFramerTest, QuietLineDropsAnIncompleteFrameAndKeepsWhatFollows)
{
    // A write header promising 200 data bytes that never come, then a good request.
    RtuFramer framer;
    const Bytes stream = Join({{0x01, 0x10, 0x00, 0x00, 0x00, 0x64, 0xC8, 0x00}, kReadTen});
    framer.Feed(stream.data(), stream.size());
    Bytes frame;
    EXPECT_FALSE(framer.Next(&frame)); // still waiting for the long frame
    std::vector<Bytes> found;
    do {
        while (framer.Next(&frame))
            found.push_back(frame);
    } while (framer.DropStale());
    EXPECT_EQ(found, std::vector<Bytes>{kReadTen});
}

// A frame cut short or overlong for its function (as a gateway may hand one on) is answered
// with exception 3 and never read past its end; one without room for a CRC is not answered.
TEST(RequestHandlerTest, FramesThatDoNotFitTheirFunctionAreRefused)
{
    MeterModel model;
    const struct
    {
        Bytes request; // without CRC
        int exception; // -1: no reply
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0},
        {{0x01, 0x04}, 3},
        {{0x01, 0x03, 0x00, 0x00}, 3},
        {{0x01, 0x06, 0x00, 0xD4, 0x00, 0x01, 0x00}, 3},
        {{0x01, 0x10, 0x00, 0xD4, 0x00, 0x01, 0x02, 0x00}, 3},
        {{0x01, 0x10, 0x00, 0xD4, 0x00, 0x01, 0x02, 0x00, 0x05, 0x00}, 3},
        {{0x01, 0x10, 0x00, 0xD5, 0x00, 0x01, 0x02, 0x00, 0x05}, 0},
        {{0x01, 0x2B}, 1},
        {{0x01}, -1},
    };
    for (const auto& c : cases) {
        Bytes frame = c.request;
        RequestHandler::AppendCrc(&frame);
        if (c.request.size() < 2)
            frame.resize(c.request.size() + 1); // not even a CRC
        const RequestHandler::Result r = RequestHandler::Handle(frame, 1, model);
        if (c.exception < 0) {
            EXPECT_TRUE(r.reply.empty());
            continue;
        }
        ASSERT_FALSE(r.reply.empty()) << frame.size();
        EXPECT_EQ(r.exception, c.exception) << frame.size();
    }
}

} // namespace
