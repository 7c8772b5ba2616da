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

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(ru.ru_utime) + seconds(ru.ru_stime);
}

double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

int PollSeconds()
{
    const char* text = std::getenv("KRV68_POLL_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 60;
}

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
        const auto wallStart = std::chrono::steady_clock::now();
        const double guiStart = ThreadCpuSeconds();
        const double processStart = ProcessCpuSeconds();
        QTimer::singleShot(PollSeconds() * 1000, qApp, &QCoreApplication::quit);
        QApplication::exec();
        const double gui = ThreadCpuSeconds() - guiStart;
        const double process = ProcessCpuSeconds() - processStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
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
