/*
 * Plays a meter on a pseudo-terminal: the constructor opens g_SerialPort on the terminal's slave
 * name and starts a thread running Serve on the master end. Serve gathers bytes into 8-byte
 * requests and hands each one to Answer. Answer builds a function-3 reply whose register count
 * comes from the policy and counts the answers in m_answered, which the test reads through
 * Answered. Every register holds m_value.
 */
#include "form_scripted_meter.h"

#include "comm/CommGlobals.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

ScriptedMeter::ScriptedMeter(Policy policy, int value) : m_policy(std::move(policy)), m_value(value)
{
    // The global port is closed before it is reopened on the pseudo-terminal.
    g_pPort->Close();
    g_nDeviceAddr = 1;
    char name[256] = {};
    // If openpty fails, ok stays false and no thread is started.
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return;
    ok = g_SerialPort.Open(name, 9600, 8, 0, 0);
    m_thread = std::thread([this] { Serve(); });
}

ScriptedMeter::~ScriptedMeter()
{
    // The port is closed first, then the thread is stopped and joined before the descriptors it
    // polls are closed.
    g_pPort->Close();
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void ScriptedMeter::Serve()
{
    std::vector<std::uint8_t> pending;
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        // The 20 ms poll timeout lets the loop see m_stop regularly.
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        std::uint8_t buf[256];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            continue;
        pending.insert(pending.end(), buf, buf + n);
        // The forms' read requests are 8 bytes: address, function, start, count, CRC.
        while (pending.size() >= 8) {
            Answer(pending.data());
            pending.erase(pending.begin(), pending.begin() + 8);
        }
    }
}

void ScriptedMeter::Answer(const std::uint8_t* request)
{
    // Requests that are not reads are consumed but get no answer.
    if (request[1] != 3)
        return;
    const int start = request[2] << 8 | request[3];
    const int count = request[4] << 8 | request[5];
    // The index passed to the policy is the number of replies sent so far, so 0 is the opening
    // request.
    const int regs = m_policy(start, count, m_answered);
    // The byte count follows the policy, not the request: 12 asked for and 11 given means 22 bytes
    // of data.
    std::vector<Byte> reply{request[0], 3, static_cast<Byte>(2 * regs)};
    for (int i = 0; i < regs; ++i) {
        reply.push_back(static_cast<Byte>(m_value >> 8));
        reply.push_back(static_cast<Byte>(m_value & 0xFF));
    }
    const std::uint16_t crc = MeterProtocol::CalcCRC(reply.data(), static_cast<int>(reply.size()));
    // The CRC is appended low byte first.
    reply.push_back(static_cast<Byte>(crc & 0xFF));
    reply.push_back(static_cast<Byte>(crc >> 8));
    [[maybe_unused]] const ssize_t w = ::write(m_master, reply.data(), reply.size());
    ++m_answered;
}
