#include "RtuTcpMeter.h"

#include "RequestHandler.h"
#include "SimRegisters.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the serving thread waits for a client or bytes before it looks at its stop flag.
constexpr int kPollMs = 100;
// Bytes left incomplete this long after the last one arrived are noise, as on a serial line.
constexpr int kQuietLineMs = 50;

} // namespace

RtuTcpMeter::RtuTcpMeter(int address) : m_address(address)
{
    m_model.Bank().Set(SimReg::kAddress, address);
}

RtuTcpMeter::~RtuTcpMeter()
{
    Stop();
}

bool RtuTcpMeter::Start(std::string& error)
{
    if (m_thread.joinable())
        return true;
    if (!m_listener.Listen(error))
        return false;
    m_framer.Reset();
    m_stop = false;
    m_port = m_listener.Port();
    m_thread = std::thread(&RtuTcpMeter::Serve, this);
    return true;
}

void RtuTcpMeter::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_listener.Close();
    m_port = 0;
}

unsigned RtuTcpMeter::Port() const
{
    return m_port;
}

void RtuTcpMeter::SetRegister(int reg, int value)
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    m_model.Bank().Set(reg, value);
}

std::vector<int> RtuTcpMeter::Registers(int start, int count) const
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(m_model.Bank().Get(start + i));
    return out;
}

void RtuTcpMeter::Serve()
{
    std::uint8_t buffer[512];
    while (!m_stop) {
        if (!m_listener.HasClient()) {
            m_framer.Reset(); // nothing carries over from the last client
            m_listener.Accept(kPollMs);
            continue;
        }
        const int n =
            m_listener.Read(buffer, sizeof buffer, m_framer.Pending() ? kQuietLineMs : kPollMs);
        if (n > 0) {
            m_framer.Feed(buffer, static_cast<std::size_t>(n));
            HandleFrames();
        } else if (n == 0 && m_framer.Pending()) {
            // The line went quiet in the middle of a frame: what is left is noise.
            while (m_framer.DropStale())
                HandleFrames();
            HandleFrames();
        }
    }
}

void RtuTcpMeter::HandleFrames()
{
    std::vector<std::uint8_t> frame;
    while (m_framer.Next(&frame)) {
        RequestHandler::Result result;
        {
            std::lock_guard lock(m_mutex);
            const auto now = Clock::now();
            m_model.Update(now);
            result = RequestHandler::Handle(frame, m_address, m_model);
        }
        if (!result.reply.empty() &&
            !m_listener.Write(result.reply.data(), static_cast<int>(result.reply.size())))
            return;
    }
}
