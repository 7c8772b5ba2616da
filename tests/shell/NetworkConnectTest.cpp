// The connection dialog with "Modbus TCP" against the simulated meter behind its gateway: the
// link test passes, pane 1 names the link and the real-time view shows the meter's values.
#include "TcpGateway.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "shell/MainFrame.h"
#include "shell/NavigationTable.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

bool GridShows(const CGridCtrl& grid, const QString& text)
{
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (grid.GetCellText(r, c) == text)
                return true;
    return false;
}

TEST(NetworkConnect, ModbusTcpPassesTheLinkTestAndTheRealTimeViewShowsTheMeter)
{
    SimulatedMeter meter(false);
    ASSERT_TRUE(meter.ok);
    g_pPort->Close();
    meter.sim.SetLive(false);
    meter.sim.SetRegisters(0, {2301, 2302, 2303});
    TcpGateway gateway;
    std::string error;
    ASSERT_TRUE(
        gateway.Start("127.0.0.1", 0, TcpGateway::Framing::ModbusTcp, meter.sim.PortPath(), error))
        << error;
    BoxRecorder boxes;

    CNavigationTable navigation;
    RegisterForms(navigation);
    CMainFrame frame(navigation, PortChoices{});
    frame.resize(1000, 800);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    // A typing slip first: no host.
    const QString tcpPort = QString::number(gateway.Port());
    frame.SetDialogRunner([&](CCommSetDlg& dlg) {
        dlg.ConnectionList()->setCurrentText(QStringLiteral("Modbus TCP"));
        EXPECT_FALSE(dlg.HostEdit()->isHidden());
        EXPECT_TRUE(dlg.PortList()->isHidden());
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
    EXPECT_TRUE(WaitUntil([&] { return GridShows(*grid, QStringLiteral("23.03V")); }, 10000));
    EXPECT_TRUE(GridShows(*grid, QStringLiteral("23.01V")));
    EXPECT_TRUE(
        frame.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR) + "/network_connect_measures.png"));

    // The dialog opened again offers what was used.
    frame.OnStop();
    EXPECT_FALSE(g_pPort->IsOpen());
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
    g_nConnectionKind = 0;
    gateway.Stop();
}

} // namespace
