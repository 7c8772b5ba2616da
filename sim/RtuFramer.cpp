/*
 * Splits received bytes into request frames. Feed appends bytes to one buffer. Next looks at the
 * buffer's front, finds the frame length from the function code or by searching for a good CRC,
 * and then takes out a whole frame, waits for more bytes, or drops the first byte and tries again.
 * Each dropped byte is counted. DropStale forces the same one-byte drop when the line has gone
 * quiet.
 */
#include "RtuFramer.h"

#include "MeterProtocol.h"

#include <algorithm>

namespace {

// 256 bytes is the longest Modbus RTU frame; the CRC search for unknown functions stops there.
constexpr std::size_t kLongestFrame = 256;

bool CrcGood(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return false;
    const std::uint16_t crc = MeterProtocol::CalcCRC(data, static_cast<int>(size - 2));
    // The CRC over all but the last two bytes must match those two bytes, low byte first.
    return data[size - 2] == (crc & 0xFF) && data[size - 1] == (crc >> 8);
}

bool KnownFunction(std::uint8_t function)
{
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 15:
    case 16:
    case 0x46:
    case 0x47:
        return true;
    default:
        return false;
    }
}

// False for a write header whose byte count does not match its quantity: no frame starts here.
bool PlausibleHeader(const std::uint8_t* data, std::size_t size)
{
    if (size < 7 || (data[1] != 15 && data[1] != 16 && data[1] != 0x47))
        return true;
    const int quantity = (data[4] << 8) | data[5];
    // Coil writes pack eight bits per byte, and register writes take two bytes each: 10 coils need
    // 2 bytes, 10 registers need 20.
    const int bytes = data[1] == 15 ? (quantity + 7) / 8 : 2 * quantity;
    return quantity >= 1 && bytes == data[6];
}

// A complete request of a known function with a good CRC starts at `data`.
bool CompleteKnownFrame(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || !KnownFunction(data[1]) || !PlausibleHeader(data, size))
        return false;
    const std::size_t length = RtuFramer::ExpectedLength(data, size);
    // A length beyond what has arrived counts as incomplete, so a partial frame later in the
    // buffer does not mark the front as noise.
    return length != 0 && length <= size && CrcGood(data, length);
}

} // namespace

std::size_t RtuFramer::ExpectedLength(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    switch (data[1]) {
    case 15:
    case 16:
    case 0x47:
        // The byte count sits at offset 6, so the length stays unknown until 7 bytes have arrived.
        return size < 7 ? 0 : 9 + static_cast<std::size_t>(data[6]);
    default:
        return KnownFunction(data[1]) ? 8 : 0;
    }
}

void RtuFramer::Feed(const std::uint8_t* data, std::size_t size)
{
    m_buffer.insert(m_buffer.end(), data, data + size);
}

bool RtuFramer::Next(std::vector<std::uint8_t>* frame)
{
    while (m_buffer.size() >= 4) {
        std::size_t length = 0;
        if (!PlausibleHeader(m_buffer.data(), m_buffer.size())) {
            length = 0;
        } else if (KnownFunction(m_buffer[1])) {
            length = ExpectedLength(m_buffer.data(), m_buffer.size());
            // A known function with a plausible header is trusted to complete, so no byte is
            // dropped while its length is unknown or not yet reached.
            if (length == 0 || m_buffer.size() < length)
                return false; // wait for the rest
            if (!CrcGood(m_buffer.data(), length))
                length = 0;
        } else {
            const std::size_t limit = std::min(m_buffer.size(), kLongestFrame);
            for (std::size_t n = 4; n <= limit && length == 0; ++n) {
                if (CrcGood(m_buffer.data(), n))
                    length = n;
            }
            // Noise, not a request of an unknown kind, when a known request follows;
            // otherwise it may still complete.
            bool knownLater = false;
            for (std::size_t at = 1; at + 4 <= m_buffer.size() && !knownLater; ++at)
                knownLater = CompleteKnownFrame(m_buffer.data() + at, m_buffer.size() - at);
            if (length == 0 && !knownLater && m_buffer.size() < kLongestFrame)
                return false;
        }
        // Only the front byte goes, so a real frame that starts one byte later is still found on
        // the next pass.
        if (length == 0) {
            m_buffer.erase(m_buffer.begin());
            ++m_discarded;
            continue;
        }
        frame->assign(m_buffer.begin(), m_buffer.begin() + static_cast<long>(length));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(length));
        return true;
    }
    return false;
}

bool RtuFramer::DropStale()
{
    if (m_buffer.empty())
        return false;
    m_buffer.erase(m_buffer.begin());
    ++m_discarded;
    return !m_buffer.empty();
}

void RtuFramer::Reset()
{
    m_buffer.clear();
}
