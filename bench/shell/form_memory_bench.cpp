// Memory while the operator switches views. Two measurements:
//
// BM_FormCreateDrop/<layout id>: one form made, initially updated, painted and dropped per
// iteration (the port closed, message boxes answered at once). Reported: the growth of the
// heap in use (mallinfo2) and of the resident set per form after a warm-up, in bytes.
//
// BM_SwitchViews: the main window, connected to a simulated meter, switching between the
// customer views the way an operator does every 5 s, accelerated to one switch every
// KRV68_SWITCH_MS milliseconds (50 by default) for KRV68_SWITCHES switches (720 by default:
// an hour of 5 s switching). Reported: resident-set and heap growth over the run after one
// round of warm-up.
#include "CpuSpan.h"
#include "QtBenchMain.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "shell/MainFrame.h"
#include "shell/MessageBox.h"
#include "sim/MeterSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double HeapBytes()
{
    return static_cast<double>(mallinfo2().uordblks);
}

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, ms);
    while (t.elapsed() < ms);
}

struct QuietBoxes
{
    QuietBoxes()
    {
        m_previous = SetMessageResponder([](const MessageRecord&) { return MsgResult::Ok; });
    }
    ~QuietBoxes() { SetMessageResponder(std::move(m_previous)); }
    MessageResponder m_previous;
};

const CNavigationTable& Navigation()
{
    static const CNavigationTable table = [] {
        CNavigationTable t;
        RegisterForms(t);
        return t;
    }();
    return table;
}

void BM_FormCreateDrop(benchmark::State& state)
{
    QuietBoxes boxes;
    g_pPort->Close();
    const int layout = static_cast<int>(state.range(0));
    QImage canvas(900, 750, QImage::Format_ARGB32_Premultiplied);
    const auto once = [&] {
        std::unique_ptr<CFormBase> form = Navigation().Create(layout);
        form->resize(740, 640);
        form->OnInitialUpdate();
        form->KillTimer1();
        form->render(&canvas);
    };
    for (int i = 0; i < 50; ++i) // warm-up: caches, fonts, first allocations
        once();
    const double heap0 = HeapBytes();
    const double rss0 = ResidentBytes();
    for (auto _ : state)
        once();
    const double n = static_cast<double>(state.iterations());
    state.counters["heap_growth_per_form_B"] = (HeapBytes() - heap0) / n;
    state.counters["rss_growth_per_form_B"] = (ResidentBytes() - rss0) / n;
}
BENCHMARK(BM_FormCreateDrop)
    ->Arg(kLayoutMeasures)
    ->Arg(kLayoutEnergy)
    ->Arg(kLayoutDemand)
    ->Arg(kLayoutHarmonic)
    ->Arg(kLayoutAlarm)
    ->Arg(kLayoutStatus)
    ->Arg(kLayoutSetParm)
    ->Arg(kLayoutSetAlarm)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

void BM_SwitchViews(benchmark::State& state)
{
    QuietBoxes boxes;
    MeterSimulator sim(1);
    if (!sim.Start()) {
        state.SkipWithError("no simulated meter");
        return;
    }
    const QString port = QString::fromStdString(sim.PortPath());
    CMainFrame frame(Navigation(), PortChoices{{port}, port});
    frame.show();
    frame.SetDialogRunner([](CCommSetDlg& dlg) {
        dlg.OnConnect();
        return dlg.result();
    });
    frame.OnConnect();
    if (!g_pPort->IsOpen()) {
        state.SkipWithError("not connected");
        return;
    }
    const char* views[] = {
        "Real-time measuring", "Energy",         "Demand", "Harmonic", "Alarm", "DI/DO",
        "Device parameter",    "Alarm parameter"};
    const int switchMs = EnvInt("KRV68_SWITCH_MS", 50);
    const int switches = EnvInt("KRV68_SWITCHES", 720);
    for (const char* v : views) { // warm-up round
        frame.OpenItem(QString::fromUtf8(v));
        Pump(switchMs);
    }
    const double heap0 = HeapBytes();
    const double rss0 = ResidentBytes();
    for (auto _ : state) {
        for (int i = 0; i < switches; ++i) {
            frame.OpenItem(QString::fromUtf8(views[i % std::size(views)]));
            Pump(switchMs);
        }
    }
    state.counters["switches"] = switches;
    state.counters["rss_growth_kB"] = (ResidentBytes() - rss0) / 1024.0;
    state.counters["heap_growth_kB"] = (HeapBytes() - heap0) / 1024.0;
    state.counters["rss_end_MB"] = ResidentBytes() / (1024.0 * 1024.0);
    g_pPort->Close();
}
BENCHMARK(BM_SwitchViews)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, BenchFont::Program);
}
