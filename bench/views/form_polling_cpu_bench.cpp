// CPU cost of watching the real-time measurement view: the form polls a simulated meter
// (live values, paced at 9600 baud, on a pseudo-terminal) for KRV68_POLL_SECONDS seconds
// (60 by default), shown under the offscreen platform. Reported: the GUI thread's own CPU time
// (CLOCK_THREAD_CPUTIME_ID; the simulator's thread excluded) as a share of one core, and the
// whole process's (getrusage, simulator included) for comparison.
#include "CpuSpan.h"
#include "QtBenchMain.h"
#include "comm/CommGlobals.h"
#include "sim/MeterSimulator.h"
#include "views/MeasuresForm.h"
#include "widgets/CGridCtrl.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_MeasuresPollingCpu(benchmark::State& state)
{
    MeterSimulator sim(1);
    if (!sim.Start() || !g_SerialPort.Open(sim.PortPath(), 9600, 8, 0, 0)) {
        state.SkipWithError("no simulated meter");
        return;
    }
    sim.SetPacing(true);
    sim.SetSource(230.0, 5.0, 30.0, 50.0);
    g_nDeviceAddr = 1;
    const int seconds = SecondsFromEnv("KRV68_POLL_SECONDS", 60);
    for (auto _ : state) {
        CMeasuresForm form;
        form.resize(form.minimumSize());
        const CpuSpan span;
        const std::size_t requestsStart = sim.Log().size();
        form.OnInitialUpdate();
        PaintCounter counter;
        form.findChild<CGridCtrl*>()->installEventFilter(&counter);
        form.show();
        QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
        QApplication::exec();
        const double gui = span.ThreadSeconds();
        const double process = span.ProcessSeconds();
        const double wall = span.WallSeconds();
        const CGridCtrl* grid = form.findChild<CGridCtrl*>();
        state.SetIterationTime(wall);
        state.counters["gui_cpu_ms"] = gui * 1e3;
        state.counters["gui_cpu_percent"] = 100.0 * gui / wall;
        state.counters["process_cpu_percent"] = 100.0 * process / wall;
        state.counters["requests"] = static_cast<double>(sim.Log().size() - requestsStart);
        state.counters["grid_paints"] = counter.paints;
        state.counters["values_shown"] = grid && !grid->GetCellText(1, 1).isEmpty() ? 1 : 0;
    }
    g_pPort->Close();
    sim.Stop();
}
BENCHMARK(BM_MeasuresPollingCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, BenchFont::Program);
}
