// The traffic monitor's log: the cost of one logged frame (kept raw), of decoding a kept line
// for the monitor, and the memory after 100,000 frames, which must not grow past what the
// bound of 10,000 lines takes (the ring's own count of its bytes beside the process's).
#include "TrafficLog.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

namespace {

// A request of the real-time view and the meter's 107-byte answer.
const Byte kRequest[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x33, 0x05, 0xDE};

std::vector<Byte> Reply()
{
    std::vector<Byte> reply(107, 0x5A);
    reply[0] = 1;
    reply[1] = 3;
    reply[2] = 102;
    return reply; // its CRC is wrong on purpose: the slower path of the summary
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_LogOneFrame(benchmark::State& state)
{
    TrafficLog log;
    const std::vector<Byte> reply = Reply();
    std::int64_t t = 0;
    for (auto _ : state) {
        log.AddBlock(++t, true, kRequest, sizeof kRequest);
        log.AddBlock(++t, false, reply.data(), static_cast<int>(reply.size()));
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_LogOneFrame);

void BM_FormatOneLine(benchmark::State& state)
{
    TrafficLog log;
    const std::vector<Byte> reply = Reply();
    for (std::int64_t t = 0; t < 10000; t += 2) {
        log.AddBlock(t, true, kRequest, sizeof kRequest);
        log.AddBlock(t + 1, false, reply.data(), static_cast<int>(reply.size()));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatTrafficLine(log.At(i)));
        i = (i + 1) % log.Size();
    }
}
BENCHMARK(BM_FormatOneLine);

void BM_MemoryAfter100000Frames(benchmark::State& state)
{
    const std::vector<Byte> reply = Reply();
    for (auto _ : state) {
        TrafficLog log;
        std::int64_t t = 0;
        long atBound = 0;
        long peak = 0;
        for (int i = 0; i < 50000; ++i) {
            log.AddBlock(++t, true, kRequest, sizeof kRequest);
            log.AddBlock(++t, false, reply.data(), static_cast<int>(reply.size()));
            if (t == 20000)
                atBound = ResidentKiB(); // the log is full twice over here
            if (t > 20000)
                peak = std::max(peak, t % 1000 == 0 ? ResidentKiB() : 0);
        }
        state.counters["lines_kept"] = static_cast<double>(log.Size());
        state.counters["ring_bytes"] = static_cast<double>(log.MemoryBytes());
        state.counters["rss_kib_at_20000"] = static_cast<double>(atBound);
        state.counters["rss_kib_peak_to_100000"] = static_cast<double>(peak);
        state.counters["growth_kib"] = static_cast<double>(peak - atBound);
    }
}
BENCHMARK(BM_MemoryAfter100000Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
