/*
 * Gives tests a raw pseudo-terminal whose slave path stands in for a meter's port. A thread polls
 * the master side, cuts the bytes into whole request frames and passes each, with a running index,
 * to the test's Answer, which writes any reply back on the master fd. Static helpers build replies
 * with a Modbus CRC and send them one byte at a time. The destructor stops and joins that thread
 * before closing either end.
 */
#include "ScriptedMeter.h"

#include "MeterProtocol.h"

#include <chrono>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

ScriptedMeter::ScriptedMeter(Answer answer) : m_answer(std::move(answer))
{
    char name[128] = {};
    termios raw{};
    cfmakeraw(&raw);
    // If openpty fails, m_path stays empty.
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) == 0)
        m_path = name;
    m_thread = std::thread([this] { Serve(); });
}

ScriptedMeter::~ScriptedMeter()
{
    m_stop = true;
    // Joining before the closes means the thread never reads a descriptor that is already closed.
    // The thread notices m_stop within one 20 ms poll.
    m_thread.join();
    ::close(m_master);
    ::close(m_slave);
}

void ScriptedMeter::Send(int fd, const Bytes& bytes, int pauseAfter, int pauseMs)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // One byte per write lets a pause fall inside a frame. For example, pauseAfter 2 sleeps
        // after the third byte, and the default -1 never pauses.
        [[maybe_unused]] const ssize_t n = ::write(fd, &bytes[i], 1);
        if (static_cast<int>(i) == pauseAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

Bytes ScriptedMeter::WithCrc(Bytes frame)
{
    const std::uint16_t crc = MeterProtocol::CalcCRC(frame.data(), static_cast<int>(frame.size()));
    // The CRC is appended low byte first.
    frame.push_back(static_cast<Byte>(crc & 0xFF));
    frame.push_back(static_cast<Byte>(crc >> 8));
    return frame;
}

Bytes ScriptedMeter::ReadReply(int address, const std::vector<int>& registers)
{
    // The byte count is two per register, and each register goes high byte first, so 23015
    // (0x59E7) is sent as 0x59, 0xE7.
    Bytes frame = {static_cast<Byte>(address), 3, static_cast<Byte>(2 * registers.size())};
    for (int r : registers) {
        frame.push_back(static_cast<Byte>(r >> 8));
        frame.push_back(static_cast<Byte>(r));
    }
    return WithCrc(frame);
}

void ScriptedMeter::Serve()
{
    Bytes pending;
    int index = 0;
    while (!m_stop) {
        pollfd pfd{m_master, POLLIN, 0};
        if (::poll(&pfd, 1, 20) <= 0)
            continue;
        Byte buf[256];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            continue;
        pending.insert(pending.end(), buf, buf + n);
        // Requests are 8 bytes, a function-16 write 9 + its byte count.
        while (pending.size() >= 8) {
            // A function-16 request's length is 9 plus the byte count in byte 6: address,
            // function, start, count, byte count and CRC. Four registers give a byte count of 8,
            // so the frame is 17 bytes. Bytes left after a frame stay in pending for the next
            // round.
            const std::size_t length = pending[1] == 16 ? 9u + pending[6] : 8u;
            if (pending.size() < length)
                break;
            const Bytes request(pending.begin(), pending.begin() + static_cast<long>(length));
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(length));
            m_answer(m_master, request, index++);
        }
    }
}
