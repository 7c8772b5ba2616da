// The main window as it first opens, on whatever screen and scale factor this run has (ctest
// runs it plain, and on a 1920 x 1080 screen at QT_SCALE_FACTOR 1.5 and 2): it fits the
// screen's available area, passes the layout check, and every combination of the docks under
// and beside the view shares the window's space instead of growing it, with the traffic
// monitor's Summary column still in view.
#include "LayoutCheck.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "shell/MainFrame.h"
#include "shell/NavigationTable.h"
#include "shell/OperatingMode.h"
#include "shell/ProgramFont.h"
#include "shell/TrafficDock.h"
#include "tests/support/FormTestSupport.h"
#include "views/PhasorDock.h"
#include "views/TrendDock.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Formats a rectangle as "x,y widthxheight", e.g. an area of 1280 x 720 at the origin reads "0,0
// 1280x720", for the traces and failure messages below.
std::string Name(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

class ScaledWindowTest : public ::testing::Test
{
protected:
    // The program font is applied before the frame is built so the window measures itself with it;
    // the dialog runner presses the connection dialog's own connect and returns its result, so
    // OnConnect reaches the simulated meter's port with no one at the keyboard.
    void SetUp() override
    {
        ApplyProgramFont();
        ASSERT_TRUE(meter.ok);
        g_nDeviceAddr = 1;
        RegisterForms(navigation);
        const QString port = QString::fromStdString(meter.sim.PortPath());
        frame = std::make_unique<CMainFrame>(navigation, PortChoices{{port}, port});
        frame->SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame->OnConnect();
        frame->show();
        // Lets the shown window settle its first geometry before any test reads it.
        QCoreApplication::processEvents();
    }
    // Closes the global port that the frame's connection opened, so the next test starts without
    // it.
    void TearDown() override { g_pPort->Close(); }

    void Picture(const QString& name)
    {
        // The scale factor goes into the name, and each run of characters other than letters and
        // digits becomes one underscore: "first" at scale 1.5 is saved as first_scale_1_5.png.
        QString file = name + QStringLiteral("_scale_") + qEnvironmentVariable("QT_SCALE_FACTOR");
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        frame->grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/%1.png").arg(file));
    }

    SimulatedMeter meter{false};
    BoxRecorder boxes;
    CNavigationTable navigation;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ScaledWindowTest, FirstWindowFitsTheScreenAndDocksShareItsSpace)
{
    ASSERT_TRUE(g_pPort->IsOpen());
    const QRect area = frame->screen()->availableGeometry();
    SCOPED_TRACE("screen " + Name(area) + " scale " +
                 qEnvironmentVariable("QT_SCALE_FACTOR").toStdString());
    EXPECT_TRUE(area.contains(frame->frameGeometry())) << Name(frame->frameGeometry());
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    const std::size_t asked = meter.sim.Log().size();
    // Waits until the simulated meter's log has two more entries than before the view opened, so
    // the view has polled the meter before its size becomes the reference.
    WaitUntil([&] { return meter.sim.Log().size() >= asked + 2; });
    const QSize first = frame->size();
    Picture(QStringLiteral("first"));
    QStringList problems = LayoutProblems(frame.get());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();

    QDockWidget* docks[] = {frame->TrafficDock(), frame->PhasorDock(), frame->TrendDock()};
    // Bit 0 shows the traffic dock, bit 1 the phasor dock and bit 2 the trend dock, so 1 to 7
    // covers every non-empty set; 5, for example, shows traffic and trend.
    for (int combination = 1; combination < 8; ++combination) {
        QStringList open;
        for (int d = 0; d < 3; ++d) {
            docks[d]->setVisible(combination & (1 << d));
            if (combination & (1 << d))
                open << docks[d]->windowTitle();
        }
        SCOPED_TRACE(open.join(QStringLiteral(" + ")).toStdString());
        QCoreApplication::processEvents();
        // Every combination is measured against the size taken before any dock was toggled, so the
        // docks may only divide the window's space.
        EXPECT_EQ(frame->size(), first) << "a dock grew the window";
        EXPECT_TRUE(area.contains(frame->frameGeometry())) << Name(frame->frameGeometry());
        problems = LayoutProblems(frame.get());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
        if (combination & 1) {
            // Where the Summary column starts, seen from the dock: well inside it.
            const CTrafficDock* traffic = frame->TrafficDock();
            const QTableView* view = traffic->View();
            // Section 3 is the Summary column; its viewport position is mapped into the dock's
            // coordinates, and at least a quarter of the dock's width must lie to its right: in a
            // dock 400 pixels wide it must start at x 300 or less.
            const int summary = view->horizontalHeader()->sectionViewportPosition(3);
            const int left = view->viewport()->mapTo(traffic, QPoint(summary, 0)).x();
            EXPECT_GE(summary, 0);
            EXPECT_GE(traffic->width() - left, traffic->width() / 4)
                << "the Summary column is squeezed out";
        }
        Picture(QStringLiteral("docks_") + open.join(QStringLiteral("_")));
    }
}

} // namespace
