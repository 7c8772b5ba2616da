// The phasor and trend docks while the real-time view polls:
//
// BM_PollingWithDocks/<docks>: the main window connected to a simulated meter (live values,
// paced at 9600 baud) on the real-time view for KRV68_POLL_SECONDS (60 by default), without
// (0) and with (1) both docks open and four quantities plotted. Reported: the GUI thread's CPU
// time and the whole process's (simulator thread included) as a share of one core. Run it
// under Xvfb (QT_QPA_PLATFORM=xcb) to count real drawing.
//
// BM_TrendTwoHoursMemory: the trend dock fed two hours and ten minutes of readings (13000, at
// made-up times 600 ms apart, each redrawn). Reported: resident-set growth against the ring's
// fixed size.
#include "CpuSpan.h"
#include "QtBenchMain.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "shell/MainFrame.h"
#include "shell/NavigationTable.h"
#include "sim/MeterSimulator.h"
#include "views/PhasorDock.h"
#include "views/TrendDock.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

void BM_PollingWithDocks(benchmark::State& state)
{
    MeterSimulator sim(1);
    if (!sim.Start()) {
        state.SkipWithError("no simulated meter");
        return;
    }
    sim.SetPacing(true);
    sim.SetSource(230.0, 5.0, 30.0, 50.0);
    g_nDeviceAddr = 1;
    CNavigationTable navigation;
    RegisterForms(navigation);
    const QString port = QString::fromStdString(sim.PortPath());
    for (auto _ : state) {
        CMainFrame frame(navigation, PortChoices{{port}, port});
        frame.SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame.OnConnect();
        frame.resize(1280, 1000);
        if (state.range(0)) {
            frame.PhasorDock()->show();
            frame.TrendDock()->show();
        }
        frame.show();
        frame.OpenItem(QStringLiteral("Real-time measuring"));
        const CpuSpan span;
        QTimer::singleShot(SecondsFromEnv("KRV68_POLL_SECONDS", 60) * 1000, qApp,
                           &QCoreApplication::quit);
        QApplication::exec();
        const double gui = span.ThreadSeconds();
        const double process = span.ProcessSeconds();
        const double wall = span.WallSeconds();
        state.SetIterationTime(wall);
        state.counters["gui_cpu_percent"] = 100.0 * gui / wall;
        state.counters["process_cpu_percent"] = 100.0 * process / wall;
        state.counters["readings"] = static_cast<double>(frame.TrendDock()->Ring().Size());
        g_pPort->Close();
    }
    sim.Stop();
}
BENCHMARK(BM_PollingWithDocks)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_TrendTwoHoursMemory(benchmark::State& state)
{
    for (auto _ : state) {
        CTrendDock dock;
        dock.resize(900, 300);
        dock.show();
        QApplication::processEvents();
        MeasureRegisters regs{};
        regs[kCtRatioRegister] = 1;
        regs[kPtRatioRegister] = 1;
        std::int64_t t = 1'700'000'000'000;
        // A first round so that fonts, caches and the plot's buffers are all in place.
        for (int i = 0; i < 200; ++i)
            dock.AddReading(t += kMeasurePeriodMs, regs);
        QApplication::processEvents();
        const double before = ResidentBytes();
        for (int i = 0; i < 13000; ++i) {
            regs[0] = 23000 + (i % 500);
            regs[6] = 5000 + (i % 300);
            dock.AddReading(t += kMeasurePeriodMs, regs);
            if (i % 100 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        state.counters["rss_growth_bytes"] = ResidentBytes() - before;
        state.counters["ring_bytes"] = static_cast<double>(dock.Ring().MemoryBytes());
        state.counters["samples"] = static_cast<double>(dock.Ring().Size());
    }
}
BENCHMARK(BM_TrendTwoHoursMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, BenchFont::Program);
}
