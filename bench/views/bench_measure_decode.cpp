#include "views/MeasureItems.h"

#include <benchmark/benchmark.h>

#include <vector>

// One tick of the measurement view: the 51-register block into its 31 cell texts.
static void BM_DecodeMeasureBlock(benchmark::State& state)
{
    std::vector<int> regs(kMeasureBlock.count);
    for (int i = 0; i < kMeasureBlock.count; ++i)
        regs[i] = (i * 7919 + 23015) & 0xFFFF;
    regs[kCtRatioRegister] = 20;
    regs[kPtRatioRegister] = 10;
    for (auto _ : state) {
        auto cells = DecodeMeasureCells(regs);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_DecodeMeasureBlock);

// The same block formatted item by item, as a form that keeps its own cell list would.
static void BM_FormatMeasureValue31(benchmark::State& state)
{
    std::vector<int> regs(kMeasureBlock.count, 12345);
    regs[kCtRatioRegister] = 1;
    regs[kPtRatioRegister] = 1;
    for (auto _ : state) {
        for (const MeasureItem& item : g_MeasureItems) {
            auto text = FormatMeasureValue(item, regs);
            benchmark::DoNotOptimize(text.data());
        }
    }
}
BENCHMARK(BM_FormatMeasureValue31);

BENCHMARK_MAIN();
