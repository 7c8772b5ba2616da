/*
 * Bridges TCP clients to the simulated meter's serial line, one client at a time, on a single
 * thread. Start binds and listens, then launches Serve, which accepts a client and hands it to
 * ServeClient until that client leaves. ServeClient cuts the byte stream into requests, either by
 * the MBAP length or by a 10 ms pause, and passes each one to Forward. Forward opens the meter's
 * port for one exchange, reads the reply by its head, and returns it through SendReply, which
 * applies the split fault. Stop writes to the wake pipe, and every poll in the thread also watches
 * that pipe, so any wait ends at once.
 */
#include "TcpGateway.h"

#include "MbapFrame.h"
#include "MeterProtocol.h"
#include "SerialPort.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// RTU over TCP: this long without a byte ends the client's request.
constexpr int kQuietMs = 10;

// The length of the reply whose first bytes are in (address, function, byte count): 0 when
// the function does not tell.
int ReplyLength(const Byte* reply)
{
    // An exception reply is address, function with the high bit set, exception code and two CRC
    // bytes.
    if (reply[1] & 0x80)
        return 5;
    switch (reply[1]) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 0x46:
        // A read reply is address, function, byte count, that many data bytes and the CRC, so a
        // count of 4 gives 9.
        return 5 + reply[2];
    case 5:
    case 6:
    case 15:
    case 16:
    case 0x47:
        // A write reply echoes address, function and two 16-bit fields, then the CRC.
        return 8;
    default:
        // Zero makes Forward read until the line is quiet instead of reading a set count.
        return 0;
    }
}

} // namespace

TcpGateway::~TcpGateway()
{
    Stop();
}

bool TcpGateway::Start(const std::string& bindAddress, unsigned port, Framing framing,
                       const std::string& meterPort, std::string& error)
{
    // A second Start first ends the running thread and closes the old sockets.
    Stop();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(bindAddress.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        error = "unknown address " + bindAddress;
        return false;
    }
    // Only the first address that getaddrinfo returns is tried.
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // A backlog of 8 lets further clients queue while one is being served.
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 8) != 0) {
        error = "cannot listen on " + bindAddress + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
        ::freeaddrinfo(found);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    // With port 0 the system picks the port, and reading it back from the socket gives Port() the
    // real number.
    m_port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // A byte written to this pipe wakes every poll in the serving thread.
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(fd);
        error = std::strerror(errno);
        return false;
    }
    m_listen = fd;
    m_framing = framing;
    m_meterPort = meterPort;
    m_stop = false;
    // The thread starts only after every field it reads has been set.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void TcpGateway::Stop()
{
    if (m_thread.joinable()) {
        // The flag is set before the wake byte is written, so the woken thread sees it.
        m_stop = true;
        const char wake = 1;
        [[maybe_unused]] const auto n = ::write(m_wake[1], &wake, 1);
        m_thread.join();
    }
    // Each descriptor is set to -1, so a second Stop or the destructor closes nothing twice.
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void TcpGateway::Serve()
{
    while (!m_stop) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // An EINTR loops back to poll, and any other poll failure ends the thread.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (m_stop)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Blocks until this client leaves, so later clients wait in the listen queue.
        ServeClient(client);
        ::close(client);
    }
}

// Reads what the client sent within waitMs: the count, 0 for nothing, -1 when it left (or the
// gateway stops).
int TcpGateway::ReadClient(int client, Byte* buf, int size, int waitMs)
{
    pollfd fds[2] = {{client, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, waitMs);
    if (m_stop || ready < 0)
        return -1;
    if (ready == 0)
        return 0;
    const ssize_t n = ::recv(client, buf, static_cast<size_t>(size), 0);
    // recv returning 0 means the peer closed the connection, and that counts as leaving.
    return n > 0 ? static_cast<int>(n) : -1;
}

void TcpGateway::ServeClient(int client)
{
    // Room for two ADUs, so a request arriving behind an incomplete one still fits.
    Byte in[2 * kMaxAdu];
    int got = 0;
    while (!m_stop) {
        // The first bytes are awaited with no timeout: only the client leaving or Stop ends the
        // wait.
        const int n = ReadClient(client, in + got, static_cast<int>(sizeof in) - got, -1);
        if (n < 0)
            return;
        got += n;
        if (m_framing == Framing::RtuOverTcp) {
            // The request ends when the client pauses.
            int more = 0;
            // Reading goes on while bytes keep arriving within kQuietMs of each other, or until
            // the buffer is full; a full buffer is forwarded as it stands.
            while (got < static_cast<int>(sizeof in) &&
                   (more = ReadClient(client, in + got, static_cast<int>(sizeof in) - got,
                                      kQuietMs)) > 0)
                got += more;
            // RTU over TCP has no transaction id, so 0 is passed.
            if (more < 0 || !Forward(client, in, got, 0))
                return;
            got = 0;
            continue;
        }
        for (;;) {
            // As used here, AduLength gives the length of the leading ADU, 0 while too few bytes
            // are in to tell, and a negative value for a header that is not Modbus TCP.
            const int whole = AduLength(in, got);
            if (whole < 0)
                return; // not Modbus TCP: a gateway drops such a client
            if (whole == 0 || got < whole)
                break;
            Byte rtu[kMaxFrame + 2];
            // The six bytes of transaction, protocol and length are dropped, and the unit id
            // becomes the RTU address. For example, a 12-byte request leaves 6 bytes, which are
            // sent as 8 with the CRC.
            const int pdu = whole - 6;
            std::memcpy(rtu, in + 6, static_cast<size_t>(pdu));
            const unsigned crc = MeterProtocol::CalcCRC(rtu, pdu);
            // The CRC goes low byte first, as RTU sends it.
            rtu[pdu] = static_cast<Byte>(crc & 0xFF);
            rtu[pdu + 1] = static_cast<Byte>(crc >> 8);
            if (!Forward(client, rtu, pdu + 2, static_cast<unsigned>(in[0] << 8 | in[1])))
                return;
            // Several requests in one read are served in turn, and the rest of the buffer moves to
            // the front.
            got -= whole;
            std::memmove(in, in + whole, static_cast<size_t>(got));
        }
    }
}

// Sends the request to the meter and its reply back; false when the client has gone.
bool TcpGateway::Forward(int client, const Byte* request, int len, unsigned transaction)
{
    // Returning true keeps the client connected; it simply gets no reply.
    if (!m_meter.IsOpen() && !m_meter.Open(m_meterPort, 9600, 8, 0, 0))
        return true; // the meter is unplugged: no reply
    if (m_meter.Write(request, len) != len) {
        m_meter.Close();
        return true;
    }
    // The reply's head tells its length; a reply of another shape ends when the line is quiet.
    Byte reply[kMaxFrame];
    // Waits up to the reply time-out for the first three bytes: address, function and byte count.
    int got = m_meter.ReadFrame(reply, sizeof reply, 3, m_replyTimeoutMs);
    if (got <= 0) {
        m_meter.Close();
        return true;
    }
    const int whole = got == 3 ? ReplyLength(reply) : 0;
    // For example, a head of 01 03 04 gives whole 9, so six more bytes are awaited for up to 50
    // ms.
    const int more = m_meter.ReadFrame(reply + got, static_cast<int>(sizeof reply) - got,
                                       whole > got ? whole - got : 0, 50);
    got += more > 0 ? more : 0;
    m_meter.Close(); // the line is free between requests for anyone else on it
    if (m_framing == Framing::RtuOverTcp)
        return SendReply(client, reply, got);
    // A short reply or one with a bad CRC is dropped without closing the client.
    if (got < 4 || MeterProtocol::CalcCRC(reply, got - 2) != (reply[got - 2] | reply[got - 1] << 8))
        return true;
    if (m_fault == Fault::WrongTransaction)
        ++transaction;
    Byte adu[kMaxAdu];
    // The cast wraps 0xFFFF to 0 when the fault adds one.
    const int aduLen = WrapRtuAsAdu(reply, got, static_cast<std::uint16_t>(transaction), adu);
    // A reply that WrapRtuAsAdu returns 0 for is dropped, and the client is kept.
    return aduLen == 0 || SendReply(client, adu, aduLen);
}

bool TcpGateway::SendReply(int client, const Byte* bytes, int len)
{
    int first = len;
    if (m_fault == Fault::SplitReply && len > 1) {
        // For example, a 9-byte reply goes as 4 bytes, then 5.
        first = len / 2;
        // With MSG_NOSIGNAL a departed client gives an error instead of SIGPIPE; a short send
        // counts as the client having gone.
        if (::send(client, bytes, static_cast<size_t>(first), MSG_NOSIGNAL) != first)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bytes += first;
        first = len - first;
    }
    return ::send(client, bytes, static_cast<size_t>(first), MSG_NOSIGNAL) == first;
}

bool ParseGatewayFault(const std::string& name, TcpGateway::Fault* fault)
{
    // An unknown name leaves *fault as it was.
    if (name == "split")
        *fault = TcpGateway::Fault::SplitReply;
    else if (name == "wrong-tid")
        *fault = TcpGateway::Fault::WrongTransaction;
    else if (name == "none")
        *fault = TcpGateway::Fault::None;
    else
        return false;
    return true;
}
