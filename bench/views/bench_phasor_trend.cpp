// The phasor core per reading, and the trend ring: appending a reading, and reducing a full
// two-hour window of one quantity to pixel columns.
#include "views/PhasorDiagram.h"
#include "views/TrendRing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A block with a reversed CT on B, so that every hint rule runs to its end.
std::vector<int> Block()
{
    std::vector<int> r(kMeasureBlock.count, 0);
    r[kCtRatioRegister] = 20;
    r[kPtRatioRegister] = 10;
    for (int k = 0; k < 3; ++k) {
        r[k] = 23000;
        r[3 + k] = 39837;
        r[6 + k] = 5000;
        r[15 + k] = 10000;
        r[18 + k] = 5000;
    }
    r[16] = 0x10000 - 10000;
    return r;
}

void BM_PhasorsFromReading(benchmark::State& state)
{
    const std::vector<int> regs = Block();
    for (auto _ : state) {
        const PhasorSet set =
            ComputePhasors(PhasorInputFromRegisters(regs, Wiring::ThreePhase4Wire));
        benchmark::DoNotOptimize(set.hints.data());
    }
}
BENCHMARK(BM_PhasorsFromReading);

void BM_TrendAppendReading(benchmark::State& state)
{
    const std::vector<int> regs = Block();
    TrendRing ring;
    std::int64_t t = 0;
    for (auto _ : state) {
        TrendSample s;
        TrendSampleFromRegisters(regs, &s);
        ring.Append(t += kMeasurePeriodMs, s);
    }
    state.counters["ring_bytes"] = static_cast<double>(ring.MemoryBytes());
}
BENCHMARK(BM_TrendAppendReading);

// A full ring (two hours at 600 ms) of one quantity into 1000 columns.
void BM_TrendDecimateFullWindow(benchmark::State& state)
{
    TrendRing ring;
    TrendSample s{};
    for (std::size_t i = 0; i < ring.Capacity(); ++i) {
        s[0] = static_cast<float>(230.0 + 5.0 * std::sin(static_cast<double>(i) * 0.01));
        ring.Append(static_cast<std::int64_t>(i) * kMeasurePeriodMs, s);
    }
    for (auto _ : state) {
        auto cols = DecimateTrend(ring, 0, 0, kTrendSpanMs, 1000);
        benchmark::DoNotOptimize(cols.data());
    }
}
BENCHMARK(BM_TrendDecimateFullWindow);

} // namespace

BENCHMARK_MAIN();
