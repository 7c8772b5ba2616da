#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Cuts a Modbus RTU byte stream into request frames. A frame's length follows from its
// function code (8 bytes for 1-6 and 0x46, 9 + byte count for 15, 16 and 0x47); for other
// codes the shortest run of bytes that ends in a good CRC is taken. A candidate whose CRC
// fails loses its first byte and the search goes on from the next one, so the framer finds
// its way back after noise. Bytes that stay incomplete when the line goes quiet are dropped
// one at a time by DropStale.
class RtuFramer
{
public:
    void Feed(const std::uint8_t* data, std::size_t size);
    // Takes the next complete frame out of the buffer; false when none is complete yet.
    bool Next(std::vector<std::uint8_t>* frame);
    // The line went quiet with bytes left over: drop the first one and look again. Returns
    // true while bytes are still waiting (call Next, then DropStale again if need be).
    bool DropStale();
    bool Pending() const { return !m_buffer.empty(); }
    std::size_t Discarded() const { return m_discarded; }
    void Reset();

    // Expected frame length from the first bytes; 0 when unknown or not yet known.
    static std::size_t ExpectedLength(const std::uint8_t* data, std::size_t size);

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_discarded = 0;
};
