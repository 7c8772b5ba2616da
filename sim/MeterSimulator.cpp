/*
 * Serves simulated meters on a pseudo-terminal. Start opens a raw 9600 baud pty, optionally
 * reached through a symlink, and starts a thread running Serve. Serve polls the pty master and a
 * wake pipe, feeds bytes to the framer and passes each complete frame to HandleFrame. m_mutex
 * guards the models, log, settings and paths shared between that thread and the public setters.
 * HandleFrame does all model work under the lock and releases it before delaying or writing the
 * reply. Stop writes to the wake pipe so the thread leaves its poll, then joins it and closes
 * every descriptor.
 */
#include "MeterSimulator.h"

#include "RequestHandler.h"
#include "SimRegisters.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes left incomplete this long after the last byte arrived are noise: a real master
// sends a frame without pauses (3.5 characters at 2400 baud are 15 ms).
constexpr int kQuietLineMs = 50;

// Added meters carry serial numbers of their own: this plus their address.
constexpr int kFirstSerial = 68012345;

// Speeds not listed read as 9600, the rate Start sets.
int BaudOf(speed_t speed)
{
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 9600;
    }
}

// Setting -1 makes a second close of the same field do nothing.
void CloseFd(int* fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

} // namespace

MeterSimulator::MeterSimulator(int address) : m_address(address)
{
    // The address register matches the bus address from construction on.
    m_model.Bank().Set(SimReg::kAddress, address);
}

MeterSimulator::~MeterSimulator()
{
    Stop();
}

bool MeterSimulator::Start()
{
    if (m_running)
        return true;
    // Assigning a new thread to a joinable std::thread would call std::terminate, so the ended one
    // is joined first.
    if (m_thread.joinable())
        m_thread.join(); // an Unplug fault ended the last run
    ClosePty();

    termios tio{};
    // Raw mode turns off echo, line editing and character translation, any of which would alter
    // binary Modbus frames. CLOCAL ignores modem control lines.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    if (::openpty(&m_master, &m_slave, nullptr, &tio, nullptr) != 0)
        return false;
    char name[PATH_MAX] = {};
    // The slave's path is what the tool opens. The wake pipe lets Stop interrupt a poll that waits
    // forever.
    if (::ptsname_r(m_master, name, sizeof name) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        ClosePty();
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);

    // When a link path is set, it replaces the system-chosen pty name as the published path. A
    // stale link is removed first, and a failed symlink aborts the start.
    std::string path = name;
    {
        std::lock_guard lock(m_mutex);
        if (!m_linkPath.empty()) {
            ::unlink(m_linkPath.c_str());
            if (::symlink(name, m_linkPath.c_str()) != 0) {
                ClosePty();
                return false;
            }
            path = m_linkPath;
        }
        m_path = path;
    }
    // Resetting the framer keeps bytes from an earlier run out of new frames.
    m_framer.Reset();
    m_stop = false;
    // The flags are set before the thread exists, so Serve's first loop sees them.
    m_running = true;
    m_thread = std::thread(&MeterSimulator::Serve, this);
    return true;
}

void MeterSimulator::Stop()
{
    m_stop = true;
    // The wake byte makes Serve's poll and any WaitForStop return at once, even when the poll has
    // no timeout.
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    // Descriptors are closed only after the join, so the thread never polls a closed or reused
    // descriptor.
    ClosePty();
    m_running = false;
    std::lock_guard lock(m_mutex);
    // The link is removed only if a run published a path, so a start that never ran leaves other
    // files alone.
    if (!m_linkPath.empty() && !m_path.empty())
        ::unlink(m_linkPath.c_str());
    m_path.clear();
}

void MeterSimulator::ClosePty()
{
    CloseFd(&m_master);
    CloseFd(&m_slave);
    CloseFd(&m_wake[0]);
    CloseFd(&m_wake[1]);
}

bool MeterSimulator::IsRunning() const
{
    return m_running;
}

std::string MeterSimulator::PortPath() const
{
    std::lock_guard lock(m_mutex);
    // Empty when not running, including after an Unplug fault ended serving.
    return m_running ? m_path : std::string();
}

void MeterSimulator::SetLinkPath(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_linkPath = path;
}

bool MeterSimulator::WaitForStop(int ms) const
{
    pollfd wake{m_wake[0], POLLIN, 0};
    // The wake byte is never read back, so once Stop writes it, every later wait returns at once.
    return ::poll(&wake, 1, ms) > 0 || m_stop;
}

void MeterSimulator::Serve()
{
    std::uint8_t buffer[512];
    while (!m_stop) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // With no partial frame pending, the poll waits without limit. With one pending, a 50 ms
        // silence ends the wait so the leftover can be dropped.
        const int ready = ::poll(fds, 2, m_framer.Pending() ? kQuietLineMs : -1);
        // EINTR is treated as a spurious wake; any other poll error ends serving.
        if (ready < 0 && errno != EINTR)
            break;
        if (m_stop || fds[1].revents != 0)
            break;
        if (ready == 0) {
            // The line went quiet in the middle of a frame: what is left is noise.
            while (m_framer.DropStale()) {
                // False only after an Unplug fault, which has already closed the pty.
                if (!ProcessFrames())
                    return;
            }
            std::lock_guard lock(m_mutex);
            m_discarded = m_framer.Discarded();
            continue;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            // A read error or would-block feeds nothing; poll reports a lasting problem on the
            // next pass.
            if (n > 0)
                m_framer.Feed(buffer, static_cast<std::size_t>(n));
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            if (WaitForStop(kQuietLineMs)) // nobody on the other side yet: do not spin
                break;
        }
        if (!ProcessFrames())
            return;
    }
}

bool MeterSimulator::ProcessFrames()
{
    // A frame that ends serving stops the rest of the queued frames from being handled.
    std::vector<std::uint8_t> frame;
    while (m_framer.Next(&frame)) {
        if (!HandleFrame(frame))
            return false;
    }
    std::lock_guard lock(m_mutex);
    m_discarded = m_framer.Discarded();
    return true;
}

bool MeterSimulator::HandleFrame(const std::vector<std::uint8_t>& frame)
{
    std::vector<std::uint8_t> out;
    SimFault fault = SimFault::None;
    int delayMs = 0;
    bool pace = false;
    {
        std::lock_guard lock(m_mutex);
        // Updating to the request time first makes the reply show the time elapsed since the last
        // request.
        const auto now = Clock::now();
        m_model.Update(now);
        RequestHandler::Result result = Dispatch(frame, now);
        result.request.time = now;
        // When full, the oldest tenth goes in one erase, so the log does not shift on every
        // request; with a limit of 1000, 100 entries are dropped.
        if (m_log.size() >= kLogLimit)
            m_log.erase(m_log.begin(), m_log.begin() + kLogLimit / 10);
        m_log.push_back(std::move(result.request));
        m_discarded = m_framer.Discarded();
        // Faults are taken only for requests that get a reply, so broadcasts and unanswered frames
        // do not use up an armed fault.
        if (!result.reply.empty()) {
            fault = m_faults.Take();
            out = m_faults.Apply(fault, result.reply, frame[1]);
        }
        // The late-fault delay adds to the fixed reply delay.
        delayMs = m_replyDelayMs + (fault == SimFault::Late ? m_faults.LateDelayMs() : 0);
        pace = m_pacing;
    }
    // The notify comes after the lock is released, so WaitForRequests waiters can take it
    // immediately.
    m_logChanged.notify_all();
    if (fault == SimFault::Unplug) {
        CloseFd(&m_master); // the tool's reads and writes fail from now on
        CloseFd(&m_slave);
        // The thread is not joined here; the next Start joins it. Returning false ends Serve.
        m_running = false;
        return false;
    }
    // Delay and write happen outside the lock, so setters and log readers are never blocked by a
    // paced or late reply.
    return out.empty() || SendReply(out, delayMs, pace);
}

RequestHandler::Result MeterSimulator::Dispatch(const std::vector<std::uint8_t>& frame,
                                                std::chrono::steady_clock::time_point now)
{
    // The first byte of a Modbus RTU frame is the unit address, and 0 is broadcast.
    const int target = frame[0];
    if (target == 0) {
        // A broadcast write is carried out by every meter on the line; none answers.
        for (BusMeter& other : m_others) {
            other.model->Update(now);
            RequestHandler::Handle(frame, other.address, *other.model);
        }
    } else if (target != m_address) {
        if (MeterModel* other = ModelAt(target)) {
            other->Update(now);
            // A frame addressed to an added meter is answered by that meter's model with its own
            // address. Any other address falls through to the main model.
            return RequestHandler::Handle(frame, target, *other);
        }
    }
    return RequestHandler::Handle(frame, m_address, m_model);
}

MeterModel* MeterSimulator::ModelAt(int address) const
{
    if (address == m_address)
        return &m_model;
    for (const BusMeter& other : m_others) {
        if (other.address == address)
            return other.model.get();
    }
    return nullptr;
}

bool MeterSimulator::AddMeter(int address)
{
    std::lock_guard lock(m_mutex);
    // Modbus unit addresses run from 1 to 247. An address already in use, including the main one,
    // is refused.
    if (address < 1 || address > 247 || ModelAt(address) != nullptr)
        return false;
    auto model = std::make_unique<MeterModel>();
    // Anchors the new model's clock at the moment it is added.
    model->Update(Clock::now());
    model->Bank().Set(SimReg::kAddress, address);
    // The serial is split low word first. For address 5: 68012350 gives 51518 in the first
    // register and 1037 in the next.
    const int serial = kFirstSerial + address;
    model->Bank().Set(SimReg::kSerial, serial & 0xFFFF);
    model->Bank().Set(SimReg::kSerial + 1, (serial >> 16) & 0xFFFF);
    m_others.push_back({address, std::move(model)});
    return true;
}

std::vector<int> MeterSimulator::Addresses() const
{
    std::lock_guard lock(m_mutex);
    std::vector<int> addresses{m_address};
    for (const BusMeter& other : m_others)
        addresses.push_back(other.address);
    return addresses;
}

bool MeterSimulator::SetRegisterAt(int address, int reg, int value)
{
    std::lock_guard lock(m_mutex);
    MeterModel* model = ModelAt(address);
    if (model == nullptr)
        return false;
    // Settles the elapsed time before the change. The direct bank write bypasses ApplyData, so
    // command registers store the value instead of acting.
    model->Update(Clock::now());
    model->Bank().Set(reg, value);
    return true;
}

std::vector<int> MeterSimulator::RegistersAt(int address, int start, int count) const
{
    std::lock_guard lock(m_mutex);
    std::vector<int> out;
    MeterModel* model = ModelAt(address);
    if (model == nullptr)
        return out;
    model->Update(Clock::now());
    for (int i = 0; i < count; ++i)
        out.push_back(model->Bank().Get(start + i));
    return out;
}

bool MeterSimulator::SetSourceAt(int address, double volts, double amps, double angleDeg, double hz)
{
    std::lock_guard lock(m_mutex);
    MeterModel* model = ModelAt(address);
    if (model == nullptr)
        return false;
    model->Update(Clock::now());
    model->SetSource({volts, amps, angleDeg}, hz);
    return true;
}

bool MeterSimulator::SetLiveAt(int address, bool on)
{
    std::lock_guard lock(m_mutex);
    MeterModel* model = ModelAt(address);
    if (model == nullptr)
        return false;
    model->Update(Clock::now());
    model->SetLive(on);
    return true;
}

int MeterSimulator::LineBaud() const
{
    termios tio{};
    if (::tcgetattr(m_master, &tio) != 0)
        return 9600;
    // Reads the output speed currently set on the pty.
    return BaudOf(cfgetospeed(&tio));
}

bool MeterSimulator::SendReply(const std::vector<std::uint8_t>& bytes, int delayMs, bool pace)
{
    // A stop during the delay abandons the reply.
    if (delayMs > 0 && WaitForStop(delayMs))
        return false;
    if (!pace)
        return WriteAll(bytes.data(), bytes.size());
    // One start bit, eight data bits, one stop bit: 10 bits per byte on the wire.
    const auto byteTime = std::chrono::duration<double>(10.0 / LineBaud());
    const auto begin = Clock::now();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each deadline is measured from begin, so rounding in one wait does not build up. A wait
        // below 1 ms truncates to 0 and the byte goes at once.
        const auto due = begin + std::chrono::duration_cast<Clock::duration>(byteTime * (i + 1));
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        if (wait.count() > 0 && WaitForStop(static_cast<int>(wait.count())))
            return false;
        if (!WriteAll(&bytes[i], 1))
            return false;
    }
    return true;
}

bool MeterSimulator::WriteAll(const std::uint8_t* data, std::size_t size)
{
    // A partial write continues from where it stopped. A full buffer (EAGAIN) waits up to 50 ms
    // for room and then retries.
    while (size > 0 && !m_stop) {
        const ssize_t n = ::write(m_master, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return true; // the other side is gone; keep serving
        } else {
            pollfd out{m_master, POLLOUT, 0};
            ::poll(&out, 1, kQuietLineMs);
        }
    }
    // False only when a stop is in progress.
    return !m_stop;
}

void MeterSimulator::SetAddress(int address)
{
    std::lock_guard lock(m_mutex);
    m_address = address;
    m_model.Bank().Set(SimReg::kAddress, address);
}

int MeterSimulator::Address() const
{
    std::lock_guard lock(m_mutex);
    return m_address;
}

void MeterSimulator::SetPacing(bool on)
{
    std::lock_guard lock(m_mutex);
    m_pacing = on;
}

void MeterSimulator::SetReplyDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    // Negative delays become 0.
    m_replyDelayMs = ms > 0 ? ms : 0;
}

void MeterSimulator::SetRegister(int reg, int value)
{
    SetRegisters(reg, {value});
}

int MeterSimulator::Register(int reg) const
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    return m_model.Bank().Get(reg);
}

void MeterSimulator::SetRegisters(int start, const std::vector<int>& values)
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    // These writes bypass ApplyData: command registers store the value instead of acting, and
    // energy presets are not applied to the counters.
    for (std::size_t i = 0; i < values.size(); ++i)
        m_model.Bank().Set(start + static_cast<int>(i), values[i]);
}

std::vector<int> MeterSimulator::Registers(int start, int count) const
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(m_model.Bank().Get(start + i));
    return out;
}

void MeterSimulator::SetInput(int index, bool on)
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    m_model.SetInput(index, on);
}

bool MeterSimulator::Input(int index) const
{
    std::lock_guard lock(m_mutex);
    return m_model.Input(index);
}

bool MeterSimulator::Coil(int index) const
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    return m_model.Coil(index);
}

void MeterSimulator::SetLive(bool on)
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now()); // settle the time so far under the old setting
    m_model.SetLive(on);
}

void MeterSimulator::SetSource(double volts, double amps, double angleDeg, double hz)
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    m_model.SetSource({volts, amps, angleDeg}, hz);
}

void MeterSimulator::SetPhaseSource(int phase, double volts, double amps, double angleDeg)
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    m_model.SetPhaseSource(phase, {volts, amps, angleDeg});
}

bool MeterSimulator::SetHarmonic(int channel, int order, double percent)
{
    std::lock_guard lock(m_mutex);
    // No Update here; the new spectrum is written at the next Advance.
    return m_model.SetHarmonic(channel, order, percent);
}

void MeterSimulator::SetTimeScale(double factor)
{
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    m_model.Update(now);
    m_model.SetTimeScale(factor);
    // The time scale applies to every meter on the line. Each is settled to the same instant
    // first, so past time counts at the old scale.
    for (BusMeter& other : m_others) {
        other.model->Update(now);
        other.model->SetTimeScale(factor);
    }
}

void MeterSimulator::SetMeterError(double voltsPct, double ampsPct, double phaseDeg)
{
    // SetPhaseMeterError takes the lock itself, so the main model is set first and the lock is
    // taken afterwards, for the added meters only.
    for (int k = 0; k < 3; ++k)
        SetPhaseMeterError(k, {voltsPct, ampsPct, 0, phaseDeg});
    std::lock_guard lock(m_mutex);
    const auto now = Clock::now();
    for (BusMeter& other : m_others) {
        other.model->Update(now);
        for (int k = 0; k < 3; ++k)
            other.model->SetMeterError(k, {voltsPct, ampsPct, 0, phaseDeg});
    }
}

void MeterSimulator::SetPhaseMeterError(int phase, const AnalogError& error)
{
    std::lock_guard lock(m_mutex);
    m_model.Update(Clock::now());
    m_model.SetMeterError(phase, error);
}

AnalogError MeterSimulator::MeterError(int phase) const
{
    std::lock_guard lock(m_mutex);
    return m_model.MeterError(phase);
}

void MeterSimulator::InjectFault(SimFault fault, int times)
{
    std::lock_guard lock(m_mutex);
    m_faults.Arm(fault, times);
}

void MeterSimulator::ClearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.Clear();
}

void MeterSimulator::SetFaultExceptionCode(int code)
{
    std::lock_guard lock(m_mutex);
    m_faults.SetExceptionCode(code);
}

void MeterSimulator::SetLateDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_faults.SetLateDelayMs(ms);
}

std::vector<SimRequest> MeterSimulator::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

void MeterSimulator::ClearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

std::vector<SimRequest> MeterSimulator::TakeLog()
{
    std::lock_guard lock(m_mutex);
    std::vector<SimRequest> log;
    // The swap hands over the entries without copying and leaves m_log empty.
    log.swap(m_log);
    return log;
}

bool MeterSimulator::WaitForRequests(std::size_t n, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // True once the log holds at least n entries, false on timeout. ClearLog and TakeLog lower the
    // count that is compared.
    return m_logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return m_log.size() >= n; });
}

std::size_t MeterSimulator::DiscardedBytes() const
{
    std::lock_guard lock(m_mutex);
    // The serving thread updates this count after each batch of frames and each dropped leftover.
    return m_discarded;
}
