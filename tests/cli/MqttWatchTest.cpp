// watch --mqtt against a real mosquitto broker on loopback, started by the test, with a
// libmosquitto subscriber that checks topics and payloads.

#include "CliTestSupport.h"
#include "MqttTopics.h"

#include <mosquitto.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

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

// A mosquitto of our own on a loopback port.
class Broker
{
public:
    explicit Broker(const TempDir& dir)
        : m_port(static_cast<int>(FreeLoopbackPort())), m_config(dir.File("broker.conf")),
          m_log(dir.File("broker.log"))
    {
        std::ofstream(m_config) << "listener " << m_port << " 127.0.0.1\nallow_anonymous true\n";
    }
    ~Broker() { Stop(); }

    bool Start()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::execl(MOSQUITTO_PATH, "mosquitto", "-c", m_config.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return m_pid > 0 && WaitUntil([this] { return Accepts(m_port); }, 10000);
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (!WaitUntil([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }, 5000)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    int Port() const { return m_port; }

private:
    int m_port;
    std::string m_config;
    std::string m_log; // the broker's own messages, out of the test's output
    pid_t m_pid = -1;
};

struct Message
{
    std::string topic;
    std::string payload;
};

// Subscribes to everything under krv68/ and keeps what arrives; resubscribes on reconnect.
class Subscriber
{
public:
    explicit Subscriber(int port)
    {
        mosquitto_lib_init();
        m_client = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(m_client, [](mosquitto* client, void*, int rc) {
            if (rc == 0)
                mosquitto_subscribe(client, nullptr, "krv68/#", 1);
        });
        mosquitto_subscribe_callback_set(m_client,
                                         [](mosquitto*, void* self, int, int, const int*) {
                                             static_cast<Subscriber*>(self)->m_subscribed = true;
                                         });
        mosquitto_message_callback_set(
            m_client, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto* s = static_cast<Subscriber*>(self);
                std::lock_guard lock(s->m_mutex);
                s->m_messages.push_back(
                    {m->topic, std::string(static_cast<const char*>(m->payload),
                                           static_cast<std::size_t>(m->payloadlen))});
            });
        mosquitto_reconnect_delay_set(m_client, 1, 1, false);
        m_connected = mosquitto_connect(m_client, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
                      mosquitto_loop_start(m_client) == MOSQ_ERR_SUCCESS;
    }
    ~Subscriber()
    {
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, true);
        mosquitto_destroy(m_client);
        mosquitto_lib_cleanup();
    }

    bool Ready() const
    {
        return m_connected && WaitUntil([this] { return m_subscribed.load(); }, 10000);
    }
    std::vector<Message> Messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
    }
    // The payloads on `topic`, in arrival order.
    std::vector<std::string> On(const std::string& topic) const
    {
        std::vector<std::string> payloads;
        for (const Message& m : Messages())
            if (m.topic == topic)
                payloads.push_back(m.payload);
        return payloads;
    }

private:
    mosquitto* m_client;
    bool m_connected = false;
    std::atomic<bool> m_subscribed{false};
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

class MqttWatchTest : public CliSimTest
{
protected:
    void SetUp() override
    {
        CliSimTest::SetUp();
        ASSERT_TRUE(m_sim.AddMeter(2));
        m_sim.SetLiveAt(2, false);
        m_sim.SetRegister(0, 23015);
        m_sim.SetRegisterAt(2, 0, 22150);
        ASSERT_TRUE(m_broker.Start());
        m_subscriber = std::make_unique<Subscriber>(m_broker.Port());
        ASSERT_TRUE(m_subscriber->Ready());
    }

    std::string Broker() const { return "127.0.0.1:" + std::to_string(m_broker.Port()); }

    TempDir m_dir;
    ::Broker m_broker{m_dir};
    std::unique_ptr<Subscriber> m_subscriber;
};

std::string VaText(const std::string& payload)
{
    return nlohmann::json::parse(payload)["values"][0]["text"];
}

TEST_F(MqttWatchTest, ReadingsAndAvailabilityReachASubscriber)
{
    const CliResult r =
        RunCommand({"--port", Port(), "--timeout", "1000", "watch", "measure", "--addr", "1,3,2",
                    "--count", "2", "--interval", "0", "--mqtt", Broker()});
    EXPECT_EQ(r.code, 1) << r.err; // meter 3 is silent
    Subscriber& s = *m_subscriber;
    ASSERT_TRUE(WaitUntil([&] { return s.On("krv68/publisher/availability").size() >= 2; }, 10000));
    EXPECT_EQ(s.On("krv68/publisher/availability"),
              (std::vector<std::string>{"online", "offline"}));

    const std::vector<std::string> one = s.On("krv68/1/measure");
    const std::vector<std::string> two = s.On("krv68/2/measure");
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(two.size(), 2u);
    const auto first = nlohmann::json::parse(one[0]);
    EXPECT_EQ(first["device"], 1);
    EXPECT_EQ(first["block"], "measure");
    EXPECT_TRUE(first.contains("time"));
    EXPECT_EQ(first["values"][0]["name"], "Va");
    EXPECT_EQ(first["values"][0]["unit"], "V");
    EXPECT_DOUBLE_EQ(first["values"][0]["value"].get<double>(), 230.15);
    EXPECT_EQ(VaText(two[1]), "221.50V");
    EXPECT_TRUE(s.On("krv68/3/measure").empty());
    // Availability is published when it changes, not every round.
    EXPECT_EQ(s.On("krv68/1/availability"), std::vector<std::string>{"online"});
    EXPECT_EQ(s.On("krv68/3/availability"), std::vector<std::string>{"offline"});

    // Retained: a late subscriber still learns who is there.
    Subscriber late(m_broker.Port());
    ASSERT_TRUE(late.Ready());
    ASSERT_TRUE(WaitUntil([&] { return late.On("krv68/3/availability").size() == 1; }, 10000));
    EXPECT_EQ(late.On("krv68/2/availability"), std::vector<std::string>{"online"});
    EXPECT_TRUE(late.On("krv68/2/measure").empty());
}

TEST_F(MqttWatchTest, PublishingResumesAfterTheBrokerRestarts)
{
    CliResult result;
    std::thread watch([&] {
        result = RunCommand({"--port", Port(), "--timeout", "1000", "watch", "measure", "--addr",
                             "2", "--count", "600", "--interval", "100", "--mqtt", Broker()});
    });
    Subscriber& s = *m_subscriber;
    const bool running = WaitUntil([&] { return !s.On("krv68/2/measure").empty(); }, 15000);
    if (running) {
        m_broker.Stop();
        s.Clear();
        EXPECT_TRUE(m_broker.Start());
        EXPECT_TRUE(WaitUntil([&] { return !s.On("krv68/2/measure").empty(); }, 30000));
        EXPECT_EQ(VaText(s.On("krv68/2/measure").back()), "221.50V");
        // Reconnected: the publisher and the meter are announced again.
        EXPECT_EQ(s.On("krv68/publisher/availability").front(), "online");
        std::raise(SIGTERM); // the watch ends cleanly on its stop request
    }
    watch.join();
    ASSERT_TRUE(running) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
}

// While the line is lost no meter on it can answer: each is marked offline once, and online
// again when its readings come back.
TEST_F(MqttWatchTest, ALostLinkTakesEveryMeterOfflineUntilItIsBack)
{
    const std::string link = m_dir.File("bus-link");
    m_sim.Stop();
    m_sim.SetLinkPath(link);
    ASSERT_TRUE(m_sim.Start());
    CliResult result;
    std::thread watch([&] {
        result = RunCommand({"--port", link, "--timeout", "1000", "watch", "measure", "--addr",
                             "1,2", "--count", "600", "--interval", "100", "--mqtt", Broker()});
    });
    Subscriber& s = *m_subscriber;
    // Both meters' availability is `state` now (it is published again on each reconnection
    // to the broker, so only the latest counts).
    const auto both = [&](const std::string& state) {
        return WaitUntil(
            [&] {
                const auto one = s.On("krv68/1/availability");
                const auto two = s.On("krv68/2/availability");
                return !one.empty() && one.back() == state && !two.empty() && two.back() == state;
            },
            30000);
    };
    const bool running = both("online");
    if (running) {
        m_sim.Stop();
        EXPECT_TRUE(both("offline"));
        EXPECT_TRUE(m_sim.Start());
        EXPECT_TRUE(both("online"));
        const std::size_t before = s.On("krv68/2/measure").size();
        EXPECT_TRUE(WaitUntil([&] { return s.On("krv68/2/measure").size() > before; }, 30000));
    }
    std::raise(SIGTERM); // the watch ends cleanly on its stop request
    watch.join();
    ASSERT_TRUE(running) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find(" connection lost: reconnecting to " + link), std::string::npos)
        << result.out;
}

TEST(MqttTopicsTest, PatternsAndBrokerAddresses)
{
    EXPECT_EQ(MqttTopic(kDefaultTopicPattern, "7", "energy"), "krv68/7/energy");
    EXPECT_EQ(AvailabilityTopic("plant/{block}/m{address}", 12), "plant/availability/m12");
    EXPECT_EQ(PublisherTopic(kDefaultTopicPattern), "krv68/publisher/availability");
    EXPECT_FALSE(CheckTopicPattern("site/{address}"));
    for (const char* bad : {"", "krv68/{block}", "krv68/+/{address}", "#/{address}",
                            "/krv68/{address}", "a//{address}"})
        EXPECT_TRUE(CheckTopicPattern(bad)) << bad;

    std::string error;
    const auto plain = ParseBrokerAddress("broker.local", &error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "broker.local");
    EXPECT_EQ(plain->port, 1883);
    const auto withPort = ParseBrokerAddress("10.0.0.5:8883", &error);
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->port, 8883);
    for (const char* bad : {"", ":1883", "host:", "host:0", "host:65536", "host:12x"})
        EXPECT_FALSE(ParseBrokerAddress(bad, &error)) << bad;
}

} // namespace
