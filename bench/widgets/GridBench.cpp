// The real-time view's grid: 35 rows x 4 columns filling its control, 31 value
// texts set and the whole grid repainted on every 600 ms tick.
#include "CGridCtrl.h"
#include "GridSetup.h"
#include "QtBenchMain.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

// The grid control of the real-time view (406 x 471 dialog units).
const QSize kGridSize(609, 765);
// These are the value cells set on every tick: 17 in the left column pair and 14 in the right.
constexpr int kValues = 31;

// Item i's label goes to row 1 + i % 17, in column 0 when i < 17 and column 2 otherwise. For
// example, i = 20 lands in row 4, column 2. SetValues writes the matching value one column to the
// right.
std::unique_ptr<CGridCtrl> MakeMeasureGrid()
{
    auto grid = std::make_unique<CGridCtrl>();
    grid->resize(kGridSize);
    grid->SetRowCount(35);
    grid->SetColumnCount(4);
    grid->SetColumnWidth(0, 45);
    grid->SetColumnWidth(1, 55);
    grid->FillWindow(true);
    grid->SetDefaultBackColour(QColor(255, 255, 213));
    grid->ShowScrollBars(false);
    ApplyDisplaySetup(*grid);
    for (int i = 0; i < kValues; ++i) {
        const int row = 1 + i % 17;
        const int col = i < 17 ? 0 : 2;
        grid->SetCellText(row, col, QStringLiteral("Item %1").arg(i));
    }
    return grid;
}

// Two sets of value texts, so that every tick changes every cell.
std::array<std::array<QString, kValues>, 2> MakeTexts()
{
    // The two sets differ by 0.37, and the unit cycles with i % 3. For example, set 1, i = 4 gives
    // "234.37A".
    std::array<std::array<QString, kValues>, 2> texts;
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < kValues; ++i)
            texts[set][i] = QString::asprintf("%0.2f%s", 230.0 + i + set * 0.37,
                                              i % 3 == 0   ? "V"
                                              : i % 3 == 1 ? "A"
                                                           : "kW");
    }
    return texts;
}

void SetValues(CGridCtrl& grid, const std::array<QString, kValues>& texts)
{
    for (int i = 0; i < kValues; ++i)
        grid.SetCellText(1 + i % 17, i < 17 ? 1 : 3, texts[i]);
}

void BM_TickSetTextsAndRepaint(benchmark::State& state)
{
    const auto grid = MakeMeasureGrid();
    const auto texts = MakeTexts();
    QImage target(kGridSize, QImage::Format_ARGB32_Premultiplied);
    int tick = 0;
    for (auto _ : state) {
        // tick & 1 alternates the sets, so no cell keeps its previous text.
        SetValues(*grid, texts[tick++ & 1]);
        // Redraw only asks for a paint. render performs it now into the image, so the paint's cost
        // falls inside the timed loop.
        grid->Redraw();
        grid->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_TickSetTextsAndRepaint)->Unit(benchmark::kMicrosecond);

// The texts never change here, so this times the paint alone, for comparison with the full tick.
void BM_RepaintOnly(benchmark::State& state)
{
    const auto grid = MakeMeasureGrid();
    SetValues(*grid, MakeTexts()[0]);
    QImage target(kGridSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMicrosecond);

void BM_SetTextsOnly(benchmark::State& state)
{
    const auto grid = MakeMeasureGrid();
    const auto texts = MakeTexts();
    int tick = 0;
    for (auto _ : state) {
        SetValues(*grid, texts[tick++ & 1]);
        // This keeps the compiler from treating the repeated text stores as removable.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetTextsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

// This uses Qt's default font, unlike the view benchmarks that set the program's.
int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
