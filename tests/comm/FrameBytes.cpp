/*
 * Builds the byte fixtures for the codec tests. Hex turns spaced hex text into bytes, BitwiseCrc
 * computes the CRC one bit at a time, and Sealed appends that CRC low byte first. ExactCopy places
 * a frame in a heap block of the exact size asked. Sealed depends only on BitwiseCrc, so sealed
 * fixtures do not rest on the table-driven CalcCRC that the CRC test checks against it.
 */
#include "FrameBytes.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

// Any character other than a hex digit or a space throws, so a typo in a fixture fails at once.
// Digits are then taken in pairs, so "0a ff" gives 0x0A and 0xFF.
Frame Hex(const std::string& text)
{
    Frame frame;
    std::string digits;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != ' ')
            throw std::invalid_argument("not a hex frame: " + text);
    }
    // An odd count would leave half a byte, so it throws instead of padding.
    if (digits.size() % 2 != 0)
        throw std::invalid_argument("odd number of hex digits: " + text);
    for (std::size_t i = 0; i < digits.size(); i += 2)
        frame.push_back(static_cast<Byte>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return frame;
}

std::uint16_t BitwiseCrc(const Byte* data, std::size_t len)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < len; ++i) {
        crc ^= data[i];
        // Each of the eight bits shifts the CRC right and folds in 0xA001 whenever the bit shifted
        // out was 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

Frame Sealed(Frame body)
{
    const std::uint16_t crc = BitwiseCrc(body.data(), body.size());
    body.push_back(static_cast<Byte>(crc & 0xFF));
    body.push_back(static_cast<Byte>(crc >> 8));
    return body;
}

std::unique_ptr<Byte[]> ExactCopy(const Frame& frame, std::size_t n)
{
    auto block = std::make_unique<Byte[]>(n);
    // When n is smaller than the frame, only the first n bytes are copied. When n is larger,
    // make_unique<Byte[]> has value-initialized the block, so the bytes past the frame are zero.
    std::copy_n(frame.begin(), std::min(n, frame.size()), block.get());
    return block;
}
