// The whole program's cost of link health, under the offscreen platform against a simulated
// meter (live values, paced at 9600 baud) on a pseudo-terminal reached through a link path:
//
// BM_PollingWithTrafficMonitor: the main window polls the real-time view with the traffic
// monitor open for KRV68_POLL_SECONDS seconds (60 by default). Reported: the GUI thread's CPU
// time as a share of one core, and the process's (the simulator's thread included).
//
// BM_LostLink: the meter goes away; for KRV68_LOST_SECONDS (20 by default) the program keeps
// retrying. Reported: the GUI thread's CPU share while lost, and the time from the meter's
// return (Start on the same link path) to pane 1 saying it is connected again.
//
// BM_LostGateway: the same behind a Modbus TCP gateway that closes and comes back on its port;
// also the longest the event loop went without turning in the last 3 s of the loss and while
// the link came back (a frozen window shows there).
//
// BM_SilentGateway: the gateway goes, and in its place something takes every connection and
// never answers, so each reconnect attempt connects and then waits for the link test's reply.
// For KRV68_LOST_SECONDS the operator switches views every 700 ms. Reported: the longest the
// event loop went without turning (it must stay below one poll period, 500 ms), and the
// reconnect attempts made.
#include "CpuSpan.h"
#include "QtBenchMain.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "shell/LinkKeeper.h"
#include "shell/MainFrame.h"
#include "shell/MessageBox.h"
#include "shell/NavigationTable.h"
#include "shell/TrafficDock.h"
#include "sim/MeterSimulator.h"
#include "sim/TcpGateway.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Runs the event loop for ms milliseconds.
void Run(int ms)
{
    QTimer::singleShot(ms, qApp, &QCoreApplication::quit);
    QApplication::exec();
}

// A meter on a link path and the main window connected to it, showing the real-time view.
struct ConnectedProgram
{
    ConnectedProgram()
    {
        link = std::filesystem::temp_directory_path() /
               ("krv68-bench-link-" + std::to_string(::getpid()));
        sim.SetLinkPath(link.string());
        SetMessageResponder([](const MessageRecord&) { return MsgResult::Cancel; });
        if (!sim.Start())
            return;
        sim.SetPacing(true);
        sim.SetSource(230.0, 5.0, 30.0, 50.0);
        RegisterForms(navigation);
        const QString port = QString::fromStdString(link.string());
        frame = std::make_unique<CMainFrame>(navigation, PortChoices{{port}, port});
        frame->SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame->show();
        frame->OnConnect();
        frame->OpenItem(QStringLiteral("Real-time measuring"));
        frame->TrafficAction()->trigger();
    }
    ~ConnectedProgram()
    {
        frame.reset();
        g_pPort->Close();
        SetMessageResponder({});
    }
    bool Ok() const { return frame && g_pPort->IsOpen(); }

    std::filesystem::path link;
    MeterSimulator sim{1};
    CNavigationTable navigation;
    std::unique_ptr<CMainFrame> frame;
};

void BM_PollingWithTrafficMonitor(benchmark::State& state)
{
    ConnectedProgram program;
    if (!program.Ok()) {
        state.SkipWithError("no simulated meter");
        return;
    }
    const int seconds = SecondsFromEnv("KRV68_POLL_SECONDS", 60);
    for (auto _ : state) {
        Run(1000); // settle
        const CpuSpan span;
        const std::uint64_t good = g_LinkHealth.Counters().good;
        Run(seconds * 1000);
        const double elapsed = span.WallSeconds();
        state.SetIterationTime(elapsed);
        state.counters["gui_cpu_percent"] = 100.0 * span.ThreadSeconds() / elapsed;
        state.counters["process_cpu_percent"] = 100.0 * span.ProcessSeconds() / elapsed;
        state.counters["good_replies"] = static_cast<double>(g_LinkHealth.Counters().good - good);
        state.counters["errors"] = static_cast<double>(g_LinkHealth.Counters().Errors());
    }
}
BENCHMARK(BM_PollingWithTrafficMonitor)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LostLink(benchmark::State& state)
{
    ConnectedProgram program;
    if (!program.Ok()) {
        state.SkipWithError("no simulated meter");
        return;
    }
    const int seconds = SecondsFromEnv("KRV68_LOST_SECONDS", 20);
    for (auto _ : state) {
        Run(1500);
        program.sim.Stop();
        QElapsedTimer waited;
        waited.start();
        while (!program.frame->LinkKeeper()->IsLost() && waited.elapsed() < 10000)
            Run(50);
        const CpuSpan span;
        Run(seconds * 1000);
        const double elapsed = span.WallSeconds();
        const double lostGui = span.ThreadSeconds();
        const double lostProcess = span.ProcessSeconds();

        program.sim.Start();
        QElapsedTimer back;
        back.start();
        while (program.frame->LinkKeeper()->IsLost() && back.elapsed() < 10000)
            Run(5);
        state.SetIterationTime(elapsed);
        state.counters["lost_gui_cpu_percent"] = 100.0 * lostGui / elapsed;
        state.counters["lost_process_cpu_percent"] = 100.0 * lostProcess / elapsed;
        state.counters["reconnect_ms"] = static_cast<double>(back.elapsed());
        state.counters["reconnected"] = program.frame->LinkKeeper()->IsLost() ? 0 : 1;
    }
}
BENCHMARK(BM_LostLink)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The longest gap between turns of the event loop while it lives.
class StallWatch
{
public:
    StallWatch()
    {
        m_last = std::chrono::steady_clock::now();
        m_timer.callOnTimeout([this] {
            const auto now = std::chrono::steady_clock::now();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(5);
    }
    double LongestMs() const
    {
        return std::chrono::duration<double, std::milli>(m_longest).count();
    }

private:
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    std::chrono::steady_clock::duration m_longest{};
};

void BM_LostGateway(benchmark::State& state)
{
    MeterSimulator sim{1};
    TcpGateway gateway;
    std::string error;
    SetMessageResponder([](const MessageRecord&) { return MsgResult::Cancel; });
    if (!sim.Start() ||
        !gateway.Start("127.0.0.1", 0, TcpGateway::Framing::ModbusTcp, sim.PortPath(), error)) {
        state.SkipWithError("no simulated meter behind a gateway");
        return;
    }
    sim.SetPacing(true);
    const unsigned tcpPort = gateway.Port();
    g_nConnectionKind = 1;
    g_strHost = "127.0.0.1";
    g_nModbusTcpPort = tcpPort;
    CNavigationTable navigation;
    RegisterForms(navigation);
    CMainFrame frame(navigation, PortChoices{});
    frame.SetDialogRunner([](CCommSetDlg& dlg) {
        dlg.OnConnect();
        return dlg.result();
    });
    frame.show();
    frame.OnConnect();
    frame.OpenItem(QStringLiteral("Real-time measuring"));
    if (!g_NetworkPort.IsOpen()) {
        state.SkipWithError("the gateway did not pass the link test");
        return;
    }
    const int seconds = SecondsFromEnv("KRV68_LOST_SECONDS", 20);
    for (auto _ : state) {
        Run(1500);
        gateway.Stop();
        while (!frame.LinkKeeper()->IsLost())
            Run(50);
        const CpuSpan span;
        Run(seconds * 1000);
        const double elapsed = span.WallSeconds();
        const double lostGui = span.ThreadSeconds();

        // The watch's own timer would count in the CPU share: it runs after that was taken.
        const StallWatch stalls;
        Run(3000);
        gateway.Start("127.0.0.1", tcpPort, TcpGateway::Framing::ModbusTcp, sim.PortPath(), error);
        QElapsedTimer back;
        back.start();
        while (frame.LinkKeeper()->IsLost() && back.elapsed() < 10000)
            Run(5);
        state.SetIterationTime(elapsed);
        state.counters["lost_gui_cpu_percent"] = 100.0 * lostGui / elapsed;
        state.counters["reconnect_ms"] = static_cast<double>(back.elapsed());
        state.counters["reconnected"] = frame.LinkKeeper()->IsLost() ? 0 : 1;
        state.counters["longest_stall_ms"] = stalls.LongestMs();
    }
    frame.OnStop();
    g_nConnectionKind = 0;
    g_pPort = &g_SerialPort;
    SetMessageResponder({});
}
BENCHMARK(BM_LostGateway)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Takes every connection on a loopback port and never sends a byte.
class SilentListener
{
public:
    explicit SilentListener(unsigned port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
               ::listen(m_fd, 16) == 0;
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd pfd{m_fd, POLLIN, 0};
                if (::poll(&pfd, 1, 50) > 0) {
                    const int client = ::accept(m_fd, nullptr, nullptr);
                    if (client >= 0) {
                        m_clients.push_back(client);
                        ++m_accepted;
                    }
                }
            }
        });
    }
    ~SilentListener()
    {
        m_stop = true;
        m_thread.join();
        for (const int client : m_clients)
            ::close(client);
        ::close(m_fd);
    }
    bool Ok() const { return m_ok; }
    int Accepted() const { return m_accepted; }

private:
    int m_fd = -1;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::vector<int> m_clients; // the listener's thread only
    std::thread m_thread;
};

void BM_SilentGateway(benchmark::State& state)
{
    MeterSimulator sim{1};
    TcpGateway gateway;
    std::string error;
    SetMessageResponder([](const MessageRecord&) { return MsgResult::Cancel; });
    if (!sim.Start() ||
        !gateway.Start("127.0.0.1", 0, TcpGateway::Framing::ModbusTcp, sim.PortPath(), error)) {
        state.SkipWithError("no simulated meter behind a gateway");
        return;
    }
    const unsigned tcpPort = gateway.Port();
    g_nConnectionKind = 1;
    g_strHost = "127.0.0.1";
    g_nModbusTcpPort = tcpPort;
    CNavigationTable navigation;
    RegisterForms(navigation);
    CMainFrame frame(navigation, PortChoices{});
    frame.SetDialogRunner([](CCommSetDlg& dlg) {
        dlg.OnConnect();
        return dlg.result();
    });
    frame.show();
    frame.OnConnect();
    frame.OpenItem(QStringLiteral("Real-time measuring"));
    if (!g_NetworkPort.IsOpen()) {
        state.SkipWithError("the gateway did not pass the link test");
        return;
    }
    const int seconds = SecondsFromEnv("KRV68_LOST_SECONDS", 20);
    const QString views[] = {QStringLiteral("Real-time measuring"), QStringLiteral("Energy"),
                             QStringLiteral("Demand")};
    for (auto _ : state) {
        Run(1500);
        gateway.Stop();
        const SilentListener silent(tcpPort);
        if (!silent.Ok()) {
            state.SkipWithError("cannot listen on the gateway's port");
            break;
        }
        QElapsedTimer waited;
        waited.start();
        while (!frame.LinkKeeper()->IsLost() && waited.elapsed() < 10000)
            Run(50);
        const StallWatch stalls;
        QElapsedTimer span;
        span.start();
        for (int turn = 0; span.elapsed() < seconds * 1000; ++turn) {
            frame.OpenItem(views[turn % 3]);
            Run(700);
        }
        state.SetIterationTime(static_cast<double>(span.elapsed()) / 1000.0);
        state.counters["longest_stall_ms"] = stalls.LongestMs();
        state.counters["attempts_accepted"] = silent.Accepted();
        state.counters["lost"] = frame.LinkKeeper()->IsLost() ? 1 : 0;
    }
    frame.OnStop();
    g_nConnectionKind = 0;
    g_pPort = &g_SerialPort;
    SetMessageResponder({});
}
BENCHMARK(BM_SilentGateway)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, BenchFont::Program);
}
