/*
 * Runs a mosquitto broker as a child process on a loopback port, and a libmosquitto client that
 * records what it receives, for the tests. Broker writes its config at construction; Start forks
 * and execs mosquitto with its output in the log file, then polls until the port accepts
 * connections. Subscriber's callbacks run on the client's own network thread and fill a
 * mutex-guarded list that tests read as copies.
 */
#include "MqttBroker.h"

#include <mosquitto.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A successful TCP connect to the loopback port counts as the broker being ready; the socket is
// closed either way.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // With timeoutMs 0, done is still checked once before false is returned.
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Broker::Broker(const TempDir& dir, bool anonymous)
    : m_port(static_cast<int>(FreeLoopbackPort())), m_config(dir.File("broker.conf")),
      m_log(dir.File("broker.log"))
{
    // The temporary stream is closed, and so flushed, before Start can exec the broker.
    std::ofstream(m_config) << "listener " << m_port << " 127.0.0.1\nallow_anonymous "
                            << (anonymous ? "true" : "false") << "\n";
}

Broker::~Broker()
{
    Stop();
}

bool Broker::Start()
{
    m_pid = ::fork();
    // In the child, output goes to the log and mosquitto replaces the process; _exit(127) keeps a
    // failed exec from returning into test code.
    if (m_pid == 0) {
        const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execl(MOSQUITTO_PATH, "mosquitto", "-c", m_config.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // If fork fails, or the broker never listens within 10 s, this is false.
    return m_pid > 0 && WaitFor([this] { return Accepts(m_port); }, 10000);
}

void Broker::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // SIGTERM gets 5 s to reap the child; after that SIGKILL and a blocking wait leave no zombie.
    if (!WaitFor([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }, 5000)) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Resetting makes Stop a no-op for the destructor and lets Start run again.
    m_pid = -1;
}

Subscriber::Subscriber(int port, std::string filter) : m_filter(std::move(filter))
{
    mosquitto_lib_init();
    m_client = mosquitto_new(nullptr, true, this);
    // Subscribing on each successful connect renews the subscription after every reconnect.
    mosquitto_connect_callback_set(m_client, [](mosquitto* client, void* self, int rc) {
        if (rc == 0)
            mosquitto_subscribe(client, nullptr, static_cast<Subscriber*>(self)->m_filter.c_str(),
                                1);
    });
    mosquitto_subscribe_callback_set(m_client, [](mosquitto*, void* self, int, int, const int*) {
        static_cast<Subscriber*>(self)->m_subscribed = true;
    });
    mosquitto_message_callback_set(
        m_client, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto* s = static_cast<Subscriber*>(self);
            std::lock_guard lock(s->m_mutex);
            // The payload is copied with its length, since it need not end in a null byte.
            s->m_messages.push_back({m->topic,
                                     std::string(static_cast<const char*>(m->payload),
                                                 static_cast<std::size_t>(m->payloadlen)),
                                     m->retain});
        });
    // A fixed 1 s reconnect delay picks up a restarted broker quickly.
    mosquitto_reconnect_delay_set(m_client, 1, 1, false);
    m_connected = mosquitto_connect(m_client, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
                  mosquitto_loop_start(m_client) == MOSQ_ERR_SUCCESS;
}

Subscriber::~Subscriber()
{
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, true);
    mosquitto_destroy(m_client);
    mosquitto_lib_cleanup();
}

bool Subscriber::Ready() const
{
    return m_connected && WaitFor([this] { return m_subscribed.load(); }, 10000);
}

std::vector<Message> Subscriber::Messages() const
{
    std::lock_guard lock(m_mutex);
    // A copy is returned, so callers read it without the lock while the network thread appends.
    return m_messages;
}

void Subscriber::Clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

std::vector<std::string> Subscriber::On(const std::string& topic) const
{
    std::vector<std::string> payloads;
    for (const Message& m : Messages())
        if (m.topic == topic)
            payloads.push_back(m.payload);
    return payloads;
}
