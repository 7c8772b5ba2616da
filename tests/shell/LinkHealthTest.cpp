// Link health in the main window, against the simulated meter on a pseudo-terminal reached
// through a stable link path: the traffic monitor shows what went over the line, each injected
// fault moves its own counter, and a meter that goes away and comes back turns the connection
// lost (grey values) and then live again, without the operator touching anything.
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "comm/FrameSummary.h"
#include "shell/LinkKeeper.h"
#include "shell/MainFrame.h"
#include "shell/NavigationTable.h"
#include "shell/StatusPaneText.h"
#include "shell/TrafficDock.h"
#include "shell/TrafficModel.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/CGridCtrl.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// The darkest grey level in the grid's picture: black text when live, a pale grey when stale.
int DarkestLevel(QWidget& form)
{
    const CGridCtrl* grid = form.findChild<CGridCtrl*>();
    const QImage picture = form.grab(grid->geometry()).toImage();
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
}

class LinkHealthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pPort->Close();
        g_nDeviceAddr = 1;
        g_nBaudIndex = 2;
        m_link =
            std::filesystem::temp_directory_path() / ("krv68-link-" + std::to_string(::getpid()));
        sim.SetLinkPath(m_link.string());
        ASSERT_TRUE(sim.Start());
        sim.SetLive(false);
        RegisterForms(navigation);
        const QString port = QString::fromStdString(m_link.string());
        frame = std::make_unique<CMainFrame>(navigation, PortChoices{{port}, port});
        frame->SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame->show();
        frame->OnConnect();
        ASSERT_TRUE(g_pPort->IsOpen());
        ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    }
    void TearDown() override
    {
        frame.reset();
        g_pPort->Close();
        sim.Stop();
    }

    // Waits until the form has made `n` more requests.
    bool WaitForPolls(std::size_t n)
    {
        const std::size_t asked = sim.Log().size();
        return WaitUntil([&] { return sim.Log().size() >= asked + n; }, 10000);
    }

    QString Cell(int row, int col) const
    {
        return frame->ActiveForm()->findChild<CGridCtrl*>()->GetCellText(row, col);
    }

    QString ConnectedText() const
    {
        return QStringLiteral("\t[ Device ID : 1 ] ") + QString::fromStdString(m_link.string()) +
               QStringLiteral(" 9600bps ");
    }

    std::filesystem::path m_link;
    MeterSimulator sim{1};
    BoxRecorder boxes{MsgResult::Cancel};
    CNavigationTable navigation;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(LinkHealthTest, MonitorShowsWhatTheMeterReceivedAndAnsweredInOrder)
{
    EXPECT_TRUE(frame->TrafficDock()->isHidden());
    EXPECT_FALSE(frame->TrafficAction()->isChecked());
    frame->TrafficAction()->trigger();
    EXPECT_TRUE(frame->TrafficDock()->isVisible());
    ASSERT_TRUE(WaitForPolls(3));

    // Every request the meter logged (the link test first) is a TX line, in the same order, each
    // followed by the meter's answer.
    const TrafficLog& log = frame->TrafficDock()->Model()->Log();
    std::vector<SimRequest> received;
    std::vector<TrafficLine> sent;
    ASSERT_TRUE(WaitUntil([&] {
        received = sim.Log();
        sent.clear();
        for (std::size_t i = 0; i < log.Size(); ++i)
            if (log.At(i).kind == TrafficLine::Kind::Sent)
                sent.push_back(log.At(i));
        return sent.size() == received.size();
    }));
    for (std::size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(sent[i].bytes, received[i].raw) << "request " << i;
    EXPECT_EQ(log.At(0).summary, "dev 1 read registers (3) start 0 count 10, CRC ok");
    EXPECT_EQ(log.At(1).kind, TrafficLine::Kind::Received);
    EXPECT_EQ(log.At(1).summary, "dev 1 read registers (3) reply, 20 data bytes, CRC ok");
    EXPECT_EQ(log.At(2).summary, "dev 1 read registers (3) start 0 count 51, CRC ok");
    EXPECT_EQ(log.At(3).summary, "dev 1 read registers (3) reply, 102 data bytes, CRC ok");
    for (std::size_t i = 0; i < log.Size(); ++i)
        EXPECT_FALSE(log.At(i).bad) << log.At(i).summary;

    // Pause stops the capture, Clear empties it.
    frame->TrafficDock()->PauseButton()->click();
    const std::size_t lines = log.Size();
    ASSERT_TRUE(WaitForPolls(2));
    EXPECT_EQ(log.Size(), lines);
    frame->TrafficDock()->ClearButton()->click();
    EXPECT_EQ(log.Size(), 0u);
    frame->TrafficDock()->PauseButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return log.Size() >= 2; }));
}

TEST_F(LinkHealthTest, MonitorOpenedLaterShowsTheNewestLinesAndFollowsThem)
{
    // Lines gather while the monitor is hidden.
    const TrafficLog& log = frame->TrafficDock()->Model()->Log();
    ASSERT_TRUE(WaitUntil([&] { return log.Size() >= 24; }, 30000));
    frame->TrafficDock()->resize(600, 160);
    frame->TrafficAction()->trigger();
    const QScrollBar* bar = frame->TrafficDock()->View()->verticalScrollBar();
    ASSERT_TRUE(WaitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }))
        << bar->value() << " of " << bar->maximum();
    const int shown = bar->maximum();
    ASSERT_TRUE(WaitUntil([&] { return bar->maximum() > shown; }, 10000));
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LinkHealthTest, EachFaultMovesItsOwnCounter)
{
    ASSERT_TRUE(WaitUntil([] { return g_LinkHealth.Counters().good >= 2; }, 10000));
    const struct
    {
        SimFault fault;
        std::uint64_t LinkCounters::*counter;
        const char* name;
    } cases[] = {
        {SimFault::NoReply, &LinkCounters::noReply, "no reply"},
        {SimFault::BadCrc, &LinkCounters::damaged, "bad CRC"},
        {SimFault::Exception, &LinkCounters::exceptions, "exception"},
        {SimFault::OtherAddress, &LinkCounters::foreign, "other address"},
        {SimFault::Truncated, &LinkCounters::damaged, "truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LinkCounters before = g_LinkHealth.Counters();
        sim.InjectFault(c.fault, 1);
        // The fault has struck once a later reply was good again.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const LinkCounters& now = g_LinkHealth.Counters();
                return now.Errors() > before.Errors() && now.good > before.good + 1;
            },
            10000));
        LinkCounters expected = before;
        const LinkCounters now = g_LinkHealth.Counters();
        expected.sent = now.sent;
        expected.good = now.good;
        ++(expected.*c.counter);
        EXPECT_EQ(now, expected);
    }
    // The status pane follows.
    ASSERT_TRUE(WaitUntil([&] {
        return frame->CountersText() ==
               QString::fromStdString(FormatCompactCounterPane(g_LinkHealth.Counters()));
    }));
    EXPECT_TRUE(frame->CountersText().endsWith(QStringLiteral("ERR 5")))
        << frame->CountersText().toStdString();
}

TEST_F(LinkHealthTest, MeterGoneTurnsTheLinkLostAndItsReturnMakesItLive)
{
    ASSERT_TRUE(WaitUntil([&] { return Cell(1, 1) == QStringLiteral("230.00V"); }, 10000))
        << Cell(1, 1).toStdString();
    EXPECT_LT(DarkestLevel(*frame->ActiveForm()), 80);

    sim.Stop();
    const QString lost = QStringLiteral("\tConnection lost: reconnecting to ") +
                         QString::fromStdString(m_link.string());
    ASSERT_TRUE(WaitUntil([&] { return frame->ConnectionText() == lost; }, 10000))
        << frame->ConnectionText().toStdString();
    EXPECT_TRUE(frame->ActiveForm()->IsStale());
    EXPECT_GT(DarkestLevel(*frame->ActiveForm()), 120);
    frame->grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/link_lost.png"));
    EXPECT_TRUE(frame->StopAction()->isEnabled());
    EXPECT_FALSE(frame->ConnectAction()->isEnabled());
    EXPECT_TRUE(frame->LinkKeeper()->IsRetrying());
    EXPECT_TRUE(boxes.boxes.empty());

    // Back on the same link path with other values: live again, nothing touched.
    sim.SetRegister(0, 23456);
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(WaitUntil([&] { return frame->ConnectionText() == ConnectedText(); }, 10000))
        << frame->ConnectionText().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Cell(1, 1) == QStringLiteral("234.56V"); }, 10000))
        << Cell(1, 1).toStdString();
    EXPECT_FALSE(frame->ActiveForm()->IsStale());
    EXPECT_LT(DarkestLevel(*frame->ActiveForm()), 80);
    EXPECT_FALSE(frame->LinkKeeper()->IsRetrying());
    EXPECT_TRUE(boxes.boxes.empty());

    // The monitor said so.
    const TrafficLog& log = frame->TrafficDock()->Model()->Log();
    bool lostLine = false;
    for (std::size_t i = 0; i < log.Size(); ++i)
        lostLine = lostLine || (log.At(i).bad && log.At(i).summary == lost.mid(1).toStdString());
    EXPECT_TRUE(lostLine);
}

TEST_F(LinkHealthTest, StopWhileLostEndsTheRetries)
{
    ASSERT_TRUE(WaitForPolls(2));
    sim.Stop();
    ASSERT_TRUE(WaitUntil([&] { return frame->LinkKeeper()->IsLost(); }, 10000));
    frame->OnStop();
    EXPECT_EQ(frame->ConnectionText(), QStringLiteral("\tNo Connection"));
    EXPECT_FALSE(frame->LinkKeeper()->IsRetrying());
    EXPECT_TRUE(frame->ActiveForm()->IsStale()) << "the last values read are not live";
    EXPECT_TRUE(frame->ConnectAction()->isEnabled());
    EXPECT_FALSE(frame->StopAction()->isEnabled());

    // The meter returns, but nobody knocks: three retry periods pass without a request.
    sim.ClearLog();
    ASSERT_TRUE(sim.Start());
    EXPECT_FALSE(WaitUntil([&] { return !sim.Log().empty() || g_pPort->IsOpen(); },
                           3 * CLinkKeeper::kRetryPeriodMs));
    EXPECT_EQ(frame->ConnectionText(), QStringLiteral("\tNo Connection"));
}

// A meter that stops answering while the port stays open: after three requests in a row
// without a valid reply the view greys and pane 1 says so; the next valid reply makes it live
// again; after Stop the last values stay grey.
TEST_F(LinkHealthTest, SilentMeterGreysTheViewUntilItAnswersAgain)
{
    ASSERT_TRUE(WaitUntil([&] { return Cell(1, 1) == QStringLiteral("230.00V"); }, 10000))
        << Cell(1, 1).toStdString();
    frame->TrafficAction()->trigger();
    const TrafficLog& log = frame->TrafficDock()->Model()->Log();
    const struct
    {
        SimFault fault;
        const char* noted; // the monitor's words on what the exchange made of the bytes
    } cases[] = {
        {SimFault::NoReply, "no reply"},
        {SimFault::OtherAddress,
         "skipped, not the reply to this request (from device 2, not device 1)"},
        {SimFault::Garbage, "no reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SimFaultName(c.fault));
        // Two misses leave the view live.
        const std::size_t misses = g_LinkHealth.Counters().Errors();
        sim.InjectFault(c.fault, 2);
        ASSERT_TRUE(
            WaitUntil([&] { return g_LinkHealth.Counters().Errors() >= misses + 2; }, 10000));
        EXPECT_FALSE(frame->ActiveForm()->IsStale());
        EXPECT_EQ(frame->ConnectionText(), ConnectedText());

        sim.InjectFault(c.fault, -1);
        ASSERT_TRUE(WaitUntil(
            [&] { return frame->ConnectionText() == QStringLiteral("\tNo reply from device 1"); },
            15000))
            << frame->ConnectionText().toStdString();
        EXPECT_TRUE(frame->ActiveForm()->IsStale());
        EXPECT_GT(DarkestLevel(*frame->ActiveForm()), 120);
        EXPECT_FALSE(frame->LinkKeeper()->IsLost());
        frame->grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/no_reply.png"));

        bool noted = false;
        for (std::size_t i = 0; i < log.Size(); ++i)
            noted = noted || log.At(i).summary.find(c.noted) != std::string::npos;
        EXPECT_TRUE(noted) << c.noted;

        sim.ClearFaults();
        ASSERT_TRUE(WaitUntil([&] { return frame->ConnectionText() == ConnectedText(); }, 15000))
            << frame->ConnectionText().toStdString();
        EXPECT_FALSE(frame->ActiveForm()->IsStale());
        EXPECT_LT(DarkestLevel(*frame->ActiveForm()), 80);
    }
    frame->OnStop();
    EXPECT_TRUE(frame->ActiveForm()->IsStale());
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
