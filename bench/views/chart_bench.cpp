// Refilling a harmonic chart: 30 bars and one Refresh, as the harmonic page does every 500 ms.
#include "QtBenchMain.h"
#include "views/BarChartCtrl.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

// The size the harmonic page gives a chart (423 × 107 dialog units).
const QRect kChartRect(0, 0, 634, 174);

std::unique_ptr<QWidget> MakeHost(CBarChartCtrl*& chart)
{
    auto host = std::make_unique<QWidget>();
    host->resize(kChartRect.size());
    chart = new CBarChartCtrl(host.get());
    chart->Create(kChartRect, host.get(), 1050, QString());
    chart->SetFitToWindow(true);
    chart->ShowGrid(false, true);
    chart->SetTitle(QStringLiteral("Harmonic for Va(%)"));
    chart->SetBkColor(QColor(255, 255, 240));
    chart->Reset(); // the picture, as the first paint makes it
    return host;
}

void BM_RefillThirtyBars(benchmark::State& state)
{
    CBarChartCtrl* chart = nullptr;
    const auto host = MakeHost(chart);
    std::array<QString, 30> labels;
    for (int n = 2; n <= 31; ++n)
        labels[n - 2] = QString::number(n);
    int tick = 0;
    for (auto _ : state) {
        chart->RemoveAllBars();
        for (int n = 2; n <= 31; ++n)
            chart->AddBar(((n * 37 + tick) % 300) * 0.1, labels[n - 2], QColor(255, 255, 0), false);
        chart->Refresh();
        ++tick;
    }
    benchmark::DoNotOptimize(chart->Picture().cacheKey());
}
BENCHMARK(BM_RefillThirtyBars)->Unit(benchmark::kMicrosecond);

void BM_RefreshOnly(benchmark::State& state)
{
    CBarChartCtrl* chart = nullptr;
    const auto host = MakeHost(chart);
    for (int n = 2; n <= 31; ++n)
        chart->AddBar(n * 0.5, QString::number(n), QColor(0, 255, 0), false);
    for (auto _ : state)
        chart->Refresh();
}
BENCHMARK(BM_RefreshOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
