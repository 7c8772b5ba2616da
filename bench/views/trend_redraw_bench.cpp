// One trend redraw of a full two-hour window of four quantities (offscreen): the reduction to
// pixel columns, handing the points to the plot, and painting it. A gap every 20 minutes splits
// each line into segments.
#include "QtBenchMain.h"
#include "views/TrendPlot.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void FillTwoHours(TrendRing& ring)
{
    TrendSample s{};
    std::int64_t t = 0;
    for (std::size_t i = 0; i < ring.Capacity(); ++i) {
        const double x = static_cast<double>(i);
        for (int q = 0; q < kTrendQuantities; ++q)
            s[q] = static_cast<float>(100.0 + q + 10.0 * std::sin(x * 0.003 * (q + 1)) +
                                      std::fmod(x * 7.7, 3.0));
        t += i % 2000 == 1999 ? 5000 : kMeasurePeriodMs; // a gap every 20 minutes
        ring.Append(t, s);
    }
}

void BM_TrendRedrawTwoHours(benchmark::State& state)
{
    TrendRing ring;
    FillTwoHours(ring);
    CTrendPlot plot(ring);
    plot.resize(static_cast<int>(state.range(0)), 300);
    plot.SetQuantities({0, 1, 8, 18}); // Va, Vb, Ia, Ptot: three axes
    plot.show();
    QApplication::processEvents();
    const std::int64_t end = ring.Time(ring.Size() - 1) + 1;
    std::int64_t shift = 0;
    for (auto _ : state) {
        // Each redraw sees the window moved on by one reading, as it does while polling.
        shift = (shift + kMeasurePeriodMs) % 60'000;
        plot.SetWindow(end - kTrendSpanMs - shift, end - shift);
        plot.ReplotNow();
    }
    state.counters["columns"] = plot.Columns();
    std::size_t points = 0;
    for (int q : plot.Quantities())
        for (const auto& segment : plot.Segments(q))
            points += static_cast<std::size_t>(segment.size());
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_TrendRedrawTwoHours)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

void BM_TrendSetWindowOnly(benchmark::State& state)
{
    TrendRing ring;
    FillTwoHours(ring);
    CTrendPlot plot(ring);
    plot.resize(static_cast<int>(state.range(0)), 300);
    plot.SetQuantities({0, 1, 8, 18});
    plot.show();
    QApplication::processEvents();
    const std::int64_t end = ring.Time(ring.Size() - 1) + 1;
    std::int64_t shift = 0;
    for (auto _ : state) {
        shift = (shift + kMeasurePeriodMs) % 60'000;
        plot.SetWindow(end - kTrendSpanMs - shift, end - shift);
    }
}
BENCHMARK(BM_TrendSetWindowOnly)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, BenchFont::Program);
}
