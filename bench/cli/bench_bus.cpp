// Ten simulated meters on one paced 9600-baud line: how long a watch round over all of them
// takes against the bytes' own time on the wire, and how long a scan of 1-247 takes.

#include "BusPoller.h"
#include "CliApp.h"
#include "MeterSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

namespace {

constexpr int kMeters = 10;
constexpr int kBaud = 9600;
// One start bit, eight data bits, one stop bit.
constexpr double kByteSeconds = 10.0 / kBaud;
// A read of the 51 measurement registers: 8 bytes out, 5 + 2 x 51 back.
constexpr int kRequestBytes = 8;
constexpr int kReplyBytes = 5 + 2 * 51;

void StartBus(MeterSimulator& sim)
{
    for (int a = 2; a <= kMeters; ++a)
        sim.AddMeter(a);
    sim.SetPacing(true);
    sim.Start();
}

void BM_WatchRoundTenMeters(benchmark::State& state)
{
    MeterSimulator sim(1);
    StartBus(sim);
    LinkSettings settings;
    settings.port = sim.PortPath();
    settings.baud = kBaud;
    settings.retries = 0;
    MeterLink link(settings);
    if (!link.Open()) {
        state.SkipWithError("cannot open the simulator's port");
        return;
    }
    std::vector<int> addresses;
    for (int a = 1; a <= kMeters; ++a)
        addresses.push_back(a);
    BusPoller poller(link, MonitorBlock::Measure, addresses);
    std::vector<BusPoller::Reading> readings;
    int failed = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        poller.Round(&readings);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        for (const BusPoller::Reading& r : readings)
            failed += r.ok ? 0 : 1;
    }
    const double wire = kMeters * (kRequestBytes + kReplyBytes) * kByteSeconds;
    state.counters["wire_s"] = wire;
    state.counters["failed"] = failed;
    state.counters["round_per_wire"] = seconds / static_cast<double>(state.iterations()) / wire;
}
BENCHMARK(BM_WatchRoundTenMeters)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_ScanWholeRange(benchmark::State& state)
{
    MeterSimulator sim(1);
    StartBus(sim);
    const std::vector<std::string> args = {"--port", sim.PortPath(), "scan"};
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        RunCli(args, Streams{out, err, false});
        benchmark::DoNotOptimize(out.str());
    }
}
BENCHMARK(BM_ScanWholeRange)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
