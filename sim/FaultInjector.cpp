/*
 * Holds one armed fault with a countdown and rewrites a correct reply into the bytes the simulator
 * sends instead. Take is called once per reply to learn the fault and count it off. Apply then
 * turns the reply into silence, a damaged copy, or a rewritten frame with a fresh CRC.
 */
#include "FaultInjector.h"

#include "RequestHandler.h"

void FaultInjector::Arm(SimFault fault, int times)
{
    // A count of zero disarms at once. A negative count keeps the fault armed, because Take only
    // counts down while the count is positive.
    m_fault = times == 0 ? SimFault::None : fault;
    m_times = times;
}

void FaultInjector::Clear()
{
    m_fault = SimFault::None;
    m_times = 0;
}

SimFault FaultInjector::Take()
{
    const SimFault fault = m_fault;
    // Arm(BadCrc, 2): two Takes return BadCrc, and the second leaves the count at 0 and disarms,
    // so a third returns None.
    if (fault != SimFault::None && m_times > 0 && --m_times == 0)
        m_fault = SimFault::None;
    return fault;
}

std::vector<std::uint8_t>
FaultInjector::Apply(SimFault fault, const std::vector<std::uint8_t>& reply, int function) const
{
    // Too short to hold a CRC, so every fault, silence included, leaves it as it is.
    if (reply.size() < 4)
        return reply;
    std::vector<std::uint8_t> out(reply.begin(), reply.end() - 2); // without its CRC
    switch (fault) {
    case SimFault::NoReply:
    case SimFault::Unplug:
        return {};
    case SimFault::BadCrc:
        out = reply;
        out[out.size() - 2] ^= 0xFF;
        out[out.size() - 1] ^= 0xFF;
        return out;
    case SimFault::WrongFunction:
        out[1] = function == 3 ? 4 : 3; // well formed, but an answer to another question
        break;
    case SimFault::Exception:
        return RequestHandler::ExceptionReply(reply[0], function, m_exceptionCode);
    case SimFault::Truncated:
        return {reply.begin(), reply.begin() + static_cast<long>(reply.size() / 2)};
    case SimFault::Garbage:
        // Line noise: no address, function code or CRC that could pass a check.
        return {0x00, 0xFF, 0x5A, 0xA5, 0x13, 0x37, 0xC0, 0xDE, 0x7E, 0x81, 0x42, 0x99};
    case SimFault::OtherAddress:
        // Maps 1-246 to the next address and 247 to 1, so an address in 1-247 never comes back
        // unchanged.
        out[0] = static_cast<std::uint8_t>(reply[0] % 247 + 1);
        break;
    case SimFault::OtherEcho: {
        if ((function != 5 && function != 6 && function != 16) || out[1] != function ||
            out.size() < 6)
            return reply;
        // Moves the echoed address on by one, e.g. 0x00FF becomes 0x0100, and 0xFFFF wraps to
        // 0x0000 through the byte casts.
        const int next = (out[2] << 8 | out[3]) + 1;
        out[2] = static_cast<std::uint8_t>(next >> 8);
        out[3] = static_cast<std::uint8_t>(next);
        break;
    }
    case SimFault::None:
    case SimFault::Late:
        return reply;
    }
    // Only the rewritten frames reach here, and they get a CRC that passes, so their fault lies in
    // the content, not the checksum.
    RequestHandler::AppendCrc(&out);
    return out;
}
