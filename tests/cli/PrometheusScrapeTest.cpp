// A real Prometheus on a loopback port scrapes serve; its own query API then returns each
// meter's voltage as the simulator set it.

#include "ServeFixture.h"

#include <fstream>

namespace {

// Serve polls the fixture's three meters. Prometheus scrapes it once a second with a one-second
// timeout, and its answers must match the voltages set in SetUp.
TEST_F(ServeFixture, PrometheusScrapesEachMetersVoltage)
{
    ASSERT_TRUE(StartServe()) << m_serve->Err();
    const int port = static_cast<int>(FreeLoopbackPort());
    const std::string config = m_dir.File("prometheus.yml");
    // The temporary stream is flushed and closed at the end of this statement, before Prometheus
    // is started and reads the file.
    std::ofstream(config) << "global:\n"
                             "  scrape_interval: 1s\n"
                             "  scrape_timeout: 1s\n"
                             "scrape_configs:\n"
                             "  - job_name: krv68\n"
                             "    static_configs:\n"
                             "      - targets: ['127.0.0.1:"
                          << Port() << "']\n";
    Child::Options options;
    options.program = PROMETHEUS_PATH;
    options.name = "prometheus";
    Child prometheus({"--config.file=" + config, "--storage.tsdb.path=" + m_dir.File("tsdb"),
                      "--web.listen-address=127.0.0.1:" + std::to_string(port), "--log.level=warn"},
                     m_dir, options);
    ASSERT_TRUE(prometheus.Started());

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    nlohmann::json result;
    const bool scraped = WaitUntil([&] {
        // This is the URL-encoded query krv68_voltage_volts{phase="a"}. The loop waits until it
        // returns three series, one per meter.
        const auto res = client.Get("/api/v1/query?query=krv68_voltage_volts%7Bphase%3D%22a%22%7D");
        if (!res || res->status != 200)
            return false;
        result = nlohmann::json::parse(res->body)["data"]["result"];
        return result.size() == 3;
    });
    ASSERT_TRUE(scraped) << prometheus.Err() << result.dump();
    for (const nlohmann::json& series : result) {
        // The meter label is a string. It is checked to be 1 to 3 before it is used as an index
        // into kVa.
        const int meter = std::stoi(series["metric"]["meter"].get<std::string>());
        ASSERT_GE(meter, 1);
        ASSERT_LE(meter, 3);
        EXPECT_EQ(series["metric"]["job"], "krv68");
        // In the query API, value is [timestamp, "sample"], with the sample given as a string.
        EXPECT_DOUBLE_EQ(std::stod(series["value"][1].get<std::string>()), kVa[meter - 1]);
    }
    const auto up = client.Get("/api/v1/query?query=sum(krv68_up)");
    ASSERT_TRUE(up);
    // A sum of 3 means every scraped meter is reported up.
    EXPECT_EQ(nlohmann::json::parse(up->body)["data"]["result"][0]["value"][1], "3");
    prometheus.Signal(SIGTERM);
    prometheus.Wait();
}

} // namespace
