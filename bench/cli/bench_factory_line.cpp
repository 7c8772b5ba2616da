// One meter through the factory line (restore gain, restore phase, gain calibration, phase
// calibration, report with its meter test) against a simulated meter paced at 9600 baud, with
// the workbench's 800 ms between samples: how long the line takes against what the protocol
// itself needs (the 300 ms waits after the two calibration-enable writes, nine intervals of
// 800 ms between the ten samples of each calibration, and the time on the wire of every
// request and reply that does not lie inside those intervals). The simulator paces its
// replies; the requests go over the pseudo-terminal at once, so the line can come in a little
// under the bound.

#include "CliApp.h"
#include "FactoryPassword.h"
#include "MeterSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

constexpr int kBaud = 9600;
constexpr double kByteSeconds = 10.0 / kBaud; // start, eight data bits, stop

// The reply's length to a request, as the meter sends it.
int ReplyBytes(const SimRequest& r)
{
    if (r.function == 3)
        return 5 + 2 * r.count;
    return 8; // the echo of a write
}

int Run(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    return RunCli(args, Streams{out, err, false});
}

void BM_FactoryLineOneMeter(benchmark::State& state)
{
    MeterSimulator sim(1);
    sim.SetPacing(true);
    sim.SetMeterError(3, -2, 1.5);
    sim.SetSource(220, 1, 0, 50);
    if (!sim.Start()) {
        state.SkipWithError("cannot start the simulator");
        return;
    }
    ::setenv(kFactoryPasswordVariable, "torvenlamp", 1);
    const std::string report =
        (std::filesystem::temp_directory_path() / "krv68-bench-line.txt").string();
    const std::vector<std::string> link = {"--port", sim.PortPath(), "factory"};
    const std::vector<std::string> point = {"--source", "220,1", "--current-step", "100%",
                                            "--quiet"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    double line = 0;
    double bound = 0;
    int failed = 0;
    for (auto _ : state) {
        sim.ClearLog();
        sim.SetSource(220, 1, 0, 50);
        const auto begin = std::chrono::steady_clock::now();
        failed += Run(with(link, {"restore", "gain"})) != 0;
        failed += Run(with(link, {"restore", "phase"})) != 0;
        failed += Run(with(with(link, {"calibrate", "gain"}), point)) != 0;
        state.PauseTiming(); // the operator moves the source
        const auto moved = std::chrono::steady_clock::now();
        sim.SetSource(220, 1, 60, 50);
        const auto resumed = std::chrono::steady_clock::now();
        state.ResumeTiming();
        failed += Run(with(with(link, {"calibrate", "phase"}), point)) != 0;
        failed += Run(with(with(link, {"report", "--pf", "0.5L", "--out", report}), point)) != 0;
        line += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin -
                                              (resumed - moved))
                    .count();
        // The exchanges of the first nine samples of each calibration lie inside the 800 ms
        // intervals; every other exchange adds its time on the wire.
        double wire = 0;
        double sample = 0;
        for (const SimRequest& r : sim.Log()) {
            const double t = (static_cast<double>(r.raw.size()) + ReplyBytes(r)) * kByteSeconds;
            wire += t;
            if (r.function == 3 && r.start == 0)
                sample = t;
        }
        bound += 2 * 0.300 + 2 * 9 * 0.800 + wire - 2 * 9 * sample;
    }
    std::filesystem::remove(report);
    const double n = static_cast<double>(state.iterations());
    state.counters["line_s"] = line / n;
    state.counters["bound_s"] = bound / n;
    state.counters["line_per_bound"] = line / bound;
    state.counters["failed_steps"] = failed;
}
BENCHMARK(BM_FactoryLineOneMeter)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
