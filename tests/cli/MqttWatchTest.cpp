// watch and serve with --mqtt against a real mosquitto broker on loopback, started by the
// test (one that refuses every client too), with a libmosquitto subscriber that checks topics,
// payloads and retained messages: readings, availability, the last will, Home Assistant
// discovery, and what is told on standard error when the broker refuses or goes away.

#include "ChildProcess.h"
#include "MqttBroker.h"
#include "MqttTopics.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <map>
#include <thread>

namespace {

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

    std::string Broker() const { return m_broker.Address(); }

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
    ASSERT_TRUE(WaitFor([&] { return s.On("krv68/publisher/availability").size() >= 2; }, 10000));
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
    // Availability is published when it changes, not every round; a clean end takes every
    // meter that was online offline.
    EXPECT_EQ(s.On("krv68/1/availability"), (std::vector<std::string>{"online", "offline"}));
    EXPECT_EQ(s.On("krv68/3/availability"), std::vector<std::string>{"offline"});

    // Retained: a late subscriber learns that nobody is publishing any more.
    Subscriber late(m_broker.Port());
    ASSERT_TRUE(late.Ready());
    ASSERT_TRUE(WaitFor([&] { return late.On("krv68/3/availability").size() == 1; }, 10000));
    for (const char* topic :
         {"krv68/1/availability", "krv68/2/availability", "krv68/publisher/availability"})
        EXPECT_EQ(late.On(topic), std::vector<std::string>{"offline"}) << topic;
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
    const bool running = WaitFor([&] { return !s.On("krv68/2/measure").empty(); }, 15000);
    if (running) {
        m_broker.Stop();
        s.Clear();
        EXPECT_TRUE(m_broker.Start());
        EXPECT_TRUE(WaitFor([&] { return !s.On("krv68/2/measure").empty(); }, 30000));
        EXPECT_EQ(VaText(s.On("krv68/2/measure").back()), "221.50V");
        // Reconnected: the publisher and the meter are announced again.
        EXPECT_EQ(s.On("krv68/publisher/availability").front(), "online");
        std::raise(SIGTERM); // the watch ends cleanly on its stop request
    }
    watch.join();
    ASSERT_TRUE(running) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    // The loss and the recovery are told, with the broker's address and the reason.
    const std::string where = "MQTT broker at " + Broker();
    EXPECT_NE(result.err.find("krv68ctl: lost the connection to the " + where + ": "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("krv68ctl: connected to the " + where + " again"), std::string::npos)
        << result.err;
    // Every reading was printed meanwhile: polling never waited for the broker.
    EXPECT_GT(Lines(result.out).size(), 5u);
}

// A broker that refuses the client, or none at all: the reason on standard error, tried again
// with a pause, while every reading is still printed.
TEST(MqttFailureTest, ARefusingOrMissingBrokerIsToldWhilePollingGoesOn)
{
    TempDir dir;
    Broker refusing(dir, false);
    ASSERT_TRUE(refusing.Start());
    const std::string nobody = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    MeterSimulator sim;
    ASSERT_TRUE(sim.Start());
    const struct
    {
        std::string broker;
        std::string message;
    } cases[] = {
        {refusing.Address(), "the MQTT broker at " + refusing.Address() +
                                 " refused the connection: Connection Refused: not authorised."},
        {nobody, "can't reach the MQTT broker at " + nobody + ": Connection refused"},
    };
    for (const auto& c : cases) {
        const CliResult r =
            RunCommand({"--port", sim.PortPath(), "--timeout", "1000", "watch", "measure", "--addr",
                        "1", "--count", "6", "--interval", "400", "--mqtt", c.broker});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Lines(r.out).size(), 6u) << r.out;
        EXPECT_NE(r.err.find("krv68ctl: " + c.message + "; trying again in 1 s"), std::string::npos)
            << r.err;
        // A second attempt after the pause: told again, with a longer pause.
        EXPECT_NE(r.err.find("; trying again in 2 s"), std::string::npos) << r.err;
    }
}

// The publisher killed: the broker publishes its last will, so the publisher reads offline.
TEST_F(MqttWatchTest, TheLastWillMarksAKilledPublisherOffline)
{
    Child watch({"--port", Port(), "--timeout", "1000", "watch", "measure", "--addr", "2",
                 "--interval", "100", "--mqtt", Broker()},
                m_dir);
    ASSERT_TRUE(watch.Started());
    Subscriber& s = *m_subscriber;
    ASSERT_TRUE(WaitFor([&] { return !s.On("krv68/2/measure").empty(); }, 15000)) << watch.Err();
    watch.Signal(SIGKILL);
    watch.Wait();
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto states = s.On("krv68/publisher/availability");
            return !states.empty() && states.back() == "offline";
        },
        10000));
    EXPECT_EQ(s.On("krv68/publisher/availability"),
              (std::vector<std::string>{"online", "offline"}));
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
        return WaitFor(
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
        EXPECT_TRUE(WaitFor([&] { return s.On("krv68/2/measure").size() > before; }, 30000));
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

namespace {

// The retained discovery configs a subscriber that comes now is given, by topic.
std::map<std::string, nlohmann::json> RetainedConfigs(int port)
{
    Subscriber late(port, "homeassistant/#");
    std::map<std::string, nlohmann::json> configs;
    if (!late.Ready())
        return configs;
    // Retained messages arrive right after the subscription; give them a moment.
    WaitFor([&] { return false; }, 500);
    for (const Message& m : late.Messages())
        if (m.retained && !m.payload.empty())
            configs[m.topic] = nlohmann::json::parse(m.payload);
    return configs;
}

long long Serial(const MeterSimulator& sim, int address)
{
    const std::vector<int> id = sim.RegistersAt(address, 9000, 2);
    return static_cast<long long>(id[0]) | (static_cast<long long>(id[1]) << 16);
}

TEST_F(MqttWatchTest, DiscoveryAnnouncesEachMetersSensorsAndRemovesThem)
{
    for (const char* block : {"measure", "energy"}) {
        const CliResult r =
            RunCommand({"--port", Port(), "--timeout", "1000", "watch", block, "--addr", "1,2",
                        "--count", "1", "--mqtt", Broker(), "--discovery"});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    const auto configs = RetainedConfigs(m_broker.Port());
    // Per meter: 6 voltages, 4 currents, frequency, 4 powers, 4 power factors, 2 energies.
    EXPECT_EQ(configs.size(), 2u * 21u);

    const long long serial = Serial(m_sim, 2);
    const std::string id = "krv68_" + std::to_string(serial);
    const struct
    {
        const char* quantity;
        const char* block;
        const char* deviceClass;
        const char* unit;
        const char* stateClass;
    } cases[] = {
        {"va", "measure", "voltage", "V", "measurement"},
        {"ic", "measure", "current", "A", "measurement"},
        {"ptot", "measure", "power", "W", "measurement"},
        {"pftot", "measure", "power_factor", nullptr, "measurement"},
        {"f", "measure", "frequency", "Hz", "measurement"},
        {"epimp", "energy", "energy", "kWh", "total_increasing"},
    };
    for (const auto& c : cases) {
        const std::string topic = "homeassistant/sensor/" + id + "_" + c.quantity + "/config";
        ASSERT_EQ(configs.count(topic), 1u) << topic;
        const nlohmann::json& config = configs.at(topic);
        EXPECT_EQ(config["unique_id"], id + "_" + c.quantity);
        EXPECT_EQ(config["state_topic"], std::string("krv68/2/") + c.block);
        EXPECT_EQ(config["device_class"], c.deviceClass);
        EXPECT_EQ(config["state_class"], c.stateClass);
        if (c.unit != nullptr)
            EXPECT_EQ(config["unit_of_measurement"], c.unit);
        else
            EXPECT_FALSE(config.contains("unit_of_measurement"));
        EXPECT_EQ(config["availability"][0]["topic"], "krv68/2/availability");
        EXPECT_EQ(config["availability"][1]["topic"], "krv68/publisher/availability");
        EXPECT_EQ(config["availability_mode"], "all");
        EXPECT_EQ(config["device"]["serial_number"], std::to_string(serial));
        EXPECT_EQ(config["device"]["model"], "KRV68");
        EXPECT_EQ(config["device"]["identifiers"][0], id);
        const std::vector<int> versions = m_sim.RegistersAt(2, 9004, 2);
        EXPECT_EQ(config["device"]["sw_version"], std::to_string(versions[0]));
        EXPECT_EQ(config["device"]["hw_version"], std::to_string(versions[1]));
    }
    // Meter 1 has its own device and topics.
    EXPECT_EQ(configs.count("homeassistant/sensor/krv68_" + std::to_string(Serial(m_sim, 1)) +
                            "_va/config"),
              1u);

    const CliResult removed =
        RunCommand({"--port", Port(), "--timeout", "1000", "watch", "measure", "--addr", "1,2",
                    "--mqtt", Broker(), "--discovery-remove"});
    ASSERT_EQ(removed.code, 0) << removed.err;
    EXPECT_EQ(Lines(removed.out).size(), 2u) << removed.out;
    EXPECT_TRUE(RetainedConfigs(m_broker.Port()).empty());
}

} // namespace

namespace {

// serve publishes as watch does, every block it polls, and announces both blocks' sensors.
TEST_F(MqttWatchTest, ServePublishesEveryBlockItPollsAndAnnouncesItsSensors)
{
    Child serve({"--port", Port(), "--timeout", "1000", "serve", "--addr", "1,2", "--listen",
                 "127.0.0.1:" + std::to_string(FreeLoopbackPort()), "--interval", "200", "--mqtt",
                 Broker(), "--discovery"},
                m_dir);
    ASSERT_TRUE(serve.Started());
    Subscriber& s = *m_subscriber;
    EXPECT_TRUE(WaitFor(
        [&] { return !s.On("krv68/2/measure").empty() && !s.On("krv68/1/energy").empty(); }, 15000))
        << serve.Err();
    serve.Signal(SIGTERM);
    EXPECT_EQ(serve.Wait(), 0) << serve.Err();
    ASSERT_FALSE(s.On("krv68/2/measure").empty());
    EXPECT_EQ(VaText(s.On("krv68/2/measure").front()), "221.50V");
    EXPECT_EQ(nlohmann::json::parse(s.On("krv68/1/energy").front())["values"][0]["name"], "EPimp");
    EXPECT_EQ(RetainedConfigs(m_broker.Port()).size(), 2u * 21u);
    EXPECT_EQ(s.On("krv68/2/availability").back(), "offline");
}

} // namespace
