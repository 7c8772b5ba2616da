// The connection dialog with "Modbus TCP" against the simulated meter behind its gateway: the
// link test passes, pane 1 names the link and the real-time view shows the meter's values. A
// gateway that goes away and comes back is reconnected like an unplugged adapter, and the
// traffic monitor shows the frames of a network link as it does a serial line's.
#include "TcpGateway.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "comm/TrafficLog.h"
#include "shell/ConnectionMemory.h"
#include "shell/LinkKeeper.h"
#include "shell/MainFrame.h"
#include "shell/NavigationTable.h"
#include "shell/TrafficDock.h"
#include "shell/TrafficModel.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Scans every cell for an exact match, returning at the first; an empty grid gives false.
bool GridShows(const CGridCtrl& grid, const QString& text)
{
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (grid.GetCellText(r, c) == text)
                return true;
    return false;
}

// The simulated meter (registers 0-2 at 230.1-230.3 V) behind a Modbus TCP gateway on a free
// loopback port, and the main window.
class NetworkConnect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(meter.ok);
        g_pPort->Close();
        // Registers 0 to 2 are fixed at 2301 to 2303, which the grid shows scaled by 100, so 2303
        // reads "23.03V".
        meter.sim.SetLive(false);
        meter.sim.SetRegisters(0, {2301, 2302, 2303});
        // Port 0 lets the gateway take a free port, read back with gateway.Port().
        ASSERT_TRUE(StartGateway(0));
        RegisterForms(navigation);
        // No serial ports are listed; each test chooses a network kind in the dialog.
        window = std::make_unique<CMainFrame>(navigation, PortChoices{});
        window->resize(1000, 800);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        gateway.Stop();
        g_pPort->Close();
        // Connecting over the network pointed g_pPort at g_NetworkPort and changed the kind; both
        // globals are put back for the serial tests.
        g_nConnectionKind = 0;
        g_pPort = &g_SerialPort;
    }
    bool StartGateway(unsigned port)
    {
        std::string error;
        const bool started = gateway.Start("127.0.0.1", port, TcpGateway::Framing::ModbusTcp,
                                           meter.sim.PortPath(), error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    SimulatedMeter meter{false};
    TcpGateway gateway;
    CNavigationTable navigation;
    std::unique_ptr<CMainFrame> window;
};

TEST_F(NetworkConnect, ModbusTcpPassesTheLinkTestAndTheRealTimeViewShowsTheMeter)
{
    BoxRecorder boxes;
    CMainFrame& frame = *window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    // A typing slip first: no host.
    const QString tcpPort = QString::number(gateway.Port());
    // The first Connect with an empty host must give exactly one box and leave the port closed;
    // the second, with spaces around the host, goes through.
    frame.SetDialogRunner([&](CCommSetDlg& dlg) {
        dlg.ConnectionList()->setCurrentText(QStringLiteral("Modbus TCP"));
        EXPECT_FALSE(dlg.HostEdit()->isHidden());
        EXPECT_TRUE(dlg.PortList()->isHidden());
        // Modbus TCP offers 502 before anything is typed.
        EXPECT_EQ(dlg.TcpPortEdit()->text(), "502");
        dlg.HostEdit()->setText(QString());
        dlg.OnConnect();
        EXPECT_EQ(boxes.Texts().join('|'), "Enter the host name or IP address of the gateway!");
        EXPECT_FALSE(g_pPort->IsOpen());
        dlg.HostEdit()->setText(QStringLiteral(" 127.0.0.1 "));
        dlg.TcpPortEdit()->setText(tcpPort);
        dlg.OnConnect();
        return dlg.result();
    });
    frame.OnConnect();
    ASSERT_TRUE(g_pPort->IsOpen()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(g_pPort, &g_NetworkPort);
    EXPECT_EQ(frame.ConnectionText(), "\t[ Device ID : 1 ] 127.0.0.1:" + tcpPort + " Modbus TCP");

    ASSERT_TRUE(frame.OpenItem(QStringLiteral("Real-time measuring")));
    const auto* grid = frame.ActiveForm()->findChild<CGridCtrl*>();
    ASSERT_NE(grid, nullptr);
    // Waits up to 10 s for the first poll's values.
    EXPECT_TRUE(WaitUntil([&] { return GridShows(*grid, QStringLiteral("23.03V")); }, 10000));
    EXPECT_TRUE(GridShows(*grid, QStringLiteral("23.01V")));
    EXPECT_TRUE(
        frame.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR) + "/network_connect_measures.png"));

    // The dialog opened again offers what was used.
    frame.OnStop();
    EXPECT_FALSE(g_pPort->IsOpen());
    // The reopened dialog offers the remembered kind, trimmed host and port; switching to RTU over
    // TCP shows that kind's own 4001, and Rejected connects nothing.
    frame.SetDialogRunner([&](CCommSetDlg& dlg) {
        EXPECT_EQ(dlg.ConnectionList()->currentText(), "Modbus TCP");
        EXPECT_EQ(dlg.HostEdit()->text(), "127.0.0.1");
        EXPECT_EQ(dlg.TcpPortEdit()->text(), tcpPort);
        dlg.ConnectionList()->setCurrentText(QStringLiteral("RTU over TCP"));
        EXPECT_EQ(dlg.TcpPortEdit()->text(), "4001");
        dlg.ConnectionList()->setCurrentIndex(1);
        EXPECT_TRUE(
            dlg.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR) + "/network_connect_dialog.png"));
        return int(QDialog::Rejected);
    });
    frame.OnConnect();
}

TEST_F(NetworkConnect, EveryMonitoringViewPollsTheMeterThroughTheGateway)
{
    // Any box during polling is answered Cancel, and the test ends by requiring there were none.
    BoxRecorder boxes{MsgResult::Cancel};
    CMainFrame& frame = *window;
    frame.SetDialogRunner([&](CCommSetDlg& dlg) {
        dlg.ConnectionList()->setCurrentText(QStringLiteral("Modbus TCP"));
        dlg.HostEdit()->setText(QStringLiteral("127.0.0.1"));
        dlg.TcpPortEdit()->setText(QString::number(gateway.Port()));
        dlg.OnConnect();
        return dlg.result();
    });
    frame.OnConnect();
    ASSERT_TRUE(g_NetworkPort.IsOpen()) << boxes.Texts().join('|').toStdString();
    for (const char* view : {"Real-time measuring", "Energy", "Demand", "Harmonic", "Alarm",
                             "DI/DO"}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(frame.OpenItem(QString::fromUtf8(view)));
        const LinkCounters before = g_LinkHealth.Counters();
        // Each view must add at least three good exchanges within 15 s of opening, with no errors
        // counted.
        EXPECT_TRUE(WaitUntil([&] { return g_LinkHealth.Counters().good >= before.good + 3; },
                              15000));
        EXPECT_EQ(g_LinkHealth.Counters().Errors(), 0u);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
}

TEST_F(NetworkConnect, GatewayThatGoesAwayIsReconnectedAndItsFramesAreMonitored)
{
    const unsigned tcpPort = gateway.Port();
    const QString place = QStringLiteral("127.0.0.1:") + QString::number(tcpPort);
    BoxRecorder boxes{MsgResult::Cancel};
    CMainFrame& frame = *window;
    // The traffic monitor is opened before connecting, so the log starts with the link test.
    frame.TrafficAction()->trigger();
    frame.SetDialogRunner([&](CCommSetDlg& dlg) {
        dlg.ConnectionList()->setCurrentText(QStringLiteral("Modbus TCP"));
        dlg.HostEdit()->setText(QStringLiteral("127.0.0.1"));
        dlg.TcpPortEdit()->setText(QString::number(tcpPort));
        dlg.OnConnect();
        return dlg.result();
    });
    frame.OnConnect();
    ASSERT_EQ(g_pPort, &g_NetworkPort);
    ASSERT_TRUE(g_pPort->IsOpen()) << boxes.Texts().join('|').toStdString();
    const QString connected = "\t[ Device ID : 1 ] " + place + " Modbus TCP";
    EXPECT_EQ(frame.ConnectionText(), connected);

    // Remembered for the next start, next to the serial side.
    const ConnectionChoice remembered = ConnectionMemory::LoadConnection();
    // Kind 1 is what choosing Modbus TCP stores; the RTU over TCP port keeps its default.
    EXPECT_EQ(remembered.kind, 1);
    EXPECT_EQ(remembered.host, "127.0.0.1");
    EXPECT_EQ(remembered.modbusTcpPort, tcpPort);
    EXPECT_EQ(remembered.rtuTcpPort, 4001u);

    ASSERT_TRUE(frame.OpenItem(QStringLiteral("Real-time measuring")));
    const auto* grid = frame.ActiveForm()->findChild<CGridCtrl*>();
    ASSERT_TRUE(WaitUntil([&] { return GridShows(*grid, QStringLiteral("23.03V")); }, 10000));

    // The monitor shows the RTU frames the exchanges wrote and read: the link test, then polls.
    const TrafficLog& log = frame.TrafficDock()->Model()->Log();
    // The link test reads 10 registers, answered with 20 data bytes, then the first poll reads 51,
    // answered with 102: two bytes per register.
    ASSERT_TRUE(WaitUntil([&] { return log.Size() >= 4; }));
    EXPECT_EQ(log.At(0).kind, TrafficLine::Kind::Sent);
    EXPECT_EQ(log.At(0).summary, "dev 1 read registers (3) start 0 count 10, CRC ok");
    EXPECT_EQ(log.At(1).summary, "dev 1 read registers (3) reply, 20 data bytes, CRC ok");
    EXPECT_EQ(log.At(2).summary, "dev 1 read registers (3) start 0 count 51, CRC ok");
    EXPECT_EQ(log.At(3).summary, "dev 1 read registers (3) reply, 102 data bytes, CRC ok");
    EXPECT_GE(g_LinkHealth.Counters().good, 2u);

    // The gateway goes away: the link is lost, the values grey, and the keeper knocks.
    gateway.Stop();
    // The lost text names the place being retried; Stop stays enabled so the operator can end the
    // retrying.
    const QString lost = "\tConnection lost: reconnecting to " + place;
    ASSERT_TRUE(WaitUntil([&] { return frame.ConnectionText() == lost; }, 10000))
        << frame.ConnectionText().toStdString();
    EXPECT_TRUE(frame.ActiveForm()->IsStale());
    EXPECT_TRUE(frame.LinkKeeper()->IsRetrying());
    EXPECT_TRUE(frame.StopAction()->isEnabled());
    EXPECT_FALSE(g_pPort->IsOpen());

    // Back on the same port with another value: live again without the operator.
    meter.sim.SetRegister(0, 23456);
    ASSERT_TRUE(StartGateway(tcpPort));
    ASSERT_TRUE(WaitUntil([&] { return frame.ConnectionText() == connected; }, 15000))
        << frame.ConnectionText().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return GridShows(*grid, QStringLiteral("234.56V")); }, 10000));
    EXPECT_FALSE(frame.ActiveForm()->IsStale());
    EXPECT_EQ(g_pPort, &g_NetworkPort);
    EXPECT_TRUE(boxes.boxes.empty());
    bool lostLine = false;
    bool backLine = false;
    for (std::size_t i = 0; i < log.Size(); ++i) {
        // The log also carries status lines; the lost line equals the pane text without its
        // leading tab.
        lostLine = lostLine || log.At(i).summary == lost.mid(1).toStdString();
        backLine = backLine || log.At(i).summary == "Connection back on " + place.toStdString();
    }
    EXPECT_TRUE(lostLine);
    EXPECT_TRUE(backLine);

    // Stop while the gateway is away ends the knocking.
    gateway.Stop();
    // Waits until the keeper reports the link lost before Stop, so Stop is tested in that state.
    ASSERT_TRUE(WaitUntil([&] { return frame.LinkKeeper()->IsLost(); }, 10000));
    frame.OnStop();
    EXPECT_FALSE(frame.LinkKeeper()->IsRetrying());
    EXPECT_EQ(frame.ConnectionText(), QStringLiteral("\tNo Connection"));
}

} // namespace
