// Codec speed: CRC throughput and the cost of one polling exchange's build and check.

#include "MeterProtocol.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

std::vector<Byte> RandomBytes(std::size_t n)
{
    std::mt19937 rng(7);
    std::vector<Byte> data(n);
    for (Byte& b : data)
        b = static_cast<Byte>(rng());
    return data;
}

void BM_Crc1MiB(benchmark::State& state)
{
    const std::vector<Byte> data = RandomBytes(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MeterProtocol::CalcCRC(data.data(), static_cast<int>(data.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc1MiB);

void BM_CrcRequest(benchmark::State& state)
{
    const std::vector<Byte> data = RandomBytes(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(MeterProtocol::CalcCRC(data.data(), 6));
}
BENCHMARK(BM_CrcRequest);

// The meter's reply to a read of `count` registers.
std::vector<Byte> ReadReply(int count)
{
    std::vector<Byte> reply = {1, 3, static_cast<Byte>(2 * count)};
    for (int i = 0; i < count; ++i) {
        reply.push_back(static_cast<Byte>(i));
        reply.push_back(static_cast<Byte>(0x5A ^ i));
    }
    const std::uint16_t crc = MeterProtocol::CalcCRC(reply.data(), static_cast<int>(reply.size()));
    reply.push_back(static_cast<Byte>(crc & 0xFF));
    reply.push_back(static_cast<Byte>(crc >> 8));
    return reply;
}

// One polling tick's codec work: check the reply to the last request, build the next one.
void BM_ReadRegsBuildAndCheck(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const MeterProtocol codec;
    const CommProtocol& protocol = codec;
    std::vector<Byte> reply = ReadReply(count);
    reply.resize(300, 0); // a form's read buffer
    const int received = 5 + 2 * count;
    Byte request[kMaxFrame];
    int out[kMaxReadRegs];
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(request);
        const bool ok = protocol.CheckReadRegsReply(reply.data(), received, out, kMaxReadRegs);
        const int len = protocol.BuildReadRegs(request, 1, 0, count);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
        if (!ok || len != 8)
            state.SkipWithError("codec refused a good frame");
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - allocationsBefore);
}
BENCHMARK(BM_ReadRegsBuildAndCheck)->Arg(51)->Arg(kMaxReadRegs);

} // namespace

// Counts heap allocations so the exchange benchmarks can show they make none.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The replaced operator new takes its memory from malloc, so free is the matching release.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK_MAIN();
