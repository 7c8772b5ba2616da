// Every dialog and every view of the program, opened in the program's font the way an operator
// sees it, goes through the layout check: texts fit their widgets, closed combo boxes are one
// line tall, visible siblings do not overlap. A new dialog joins with one line in Dialogs().
#include "LanguageCheck.h"
#include "LayoutCheck.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "factory/CalibHelpDlg.h"
#include "factory/DeadZoneDlg.h"
#include "factory/StdSourceDlg.h"
#include "factory/TestReportDlg.h"
#include "shell/AboutDlg.h"
#include "shell/MainFrame.h"
#include "shell/ModeDlg.h"
#include "shell/OperatingMode.h"
#include "shell/PasswordDlg.h"
#include "shell/ProgramFont.h"
#include "shell/TrafficDock.h"
#include "shell/TrafficModel.h"
#include "shell/UiLanguage.h"
#include "tests/support/FormTestSupport.h"
#include "views/PhasorDock.h"
#include "views/TrendDock.h"
#include "widgets/OutBarCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

struct DialogCase
{
    const char* name;
    std::function<std::unique_ptr<QWidget>(const QString& port)> make;
};

const std::vector<DialogCase>& Dialogs()
{
    static const std::vector<DialogCase> dialogs = {
        {"connection",
         [](const QString& port) {
             return std::make_unique<CCommSetDlg>(nullptr, QStringList{port}, port);
         }},
        {"about", [](const QString&) { return std::make_unique<CAboutDlg>(); }},
        {"mode", [](const QString&) { return std::make_unique<CModeDlg>(); }},
        {"password", [](const QString&) { return std::make_unique<CPasswordDlg>(); }},
        {"standard source", [](const QString&) { return std::make_unique<CStdSourceDlg>(); }},
        {"instructions", [](const QString&) { return std::make_unique<CCalibHelpDlg>(); }},
        {"dead zones", [](const QString&) { return std::make_unique<CDeadZoneDlg>(); }},
        {"test report",
         [](const QString&) { return std::make_unique<CTestReportDlg>(ReportSettings{}, 3, 1); }},
    };
    return dialogs;
}

std::string Report(const QString& window, const QStringList& problems)
{
    return (window + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "))).toStdString();
}

// The language the windows speak in this run: KRV68_TEST_LANGUAGE=zh_CN for Chinese.
UiLanguage TestLanguage()
{
    return qEnvironmentVariable("KRV68_TEST_LANGUAGE") == QStringLiteral("zh_CN")
               ? UiLanguage::Chinese
               : UiLanguage::English;
}

// Shows the window, lets its layouts settle and returns what the check finds, texts in the
// other language included. A picture of the window is saved in the test's build folder for a
// look.
QStringList Settle(QWidget& w, const QString& picture = {}, bool language = true)
{
    w.show();
    QCoreApplication::processEvents();
    if (!picture.isEmpty()) {
        QString name = picture;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        if (name.count(QLatin1Char('_')) == name.size()) // a title with no Latin letters
            name = QString::number(qHash(picture), 16);
        if (TestLanguage() == UiLanguage::Chinese)
            name += QStringLiteral("_zh");
        w.grab().save(QStringLiteral(KRV68_TEST_OUTPUT_DIR "/layout_%1.png").arg(name));
    }
    QStringList problems = LayoutProblems(&w);
    for (const QString& text : language ? ForeignTexts(&w, TestLanguage()) : QStringList())
        problems << QStringLiteral("in the other language: \"%1\"").arg(text);
    return problems;
}

class LayoutFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplyProgramFont();
        ASSERT_TRUE(InstallLanguage(TestLanguage()));
        ASSERT_TRUE(meter.ok);
        g_nDeviceAddr = 1;
        g_nMode = 1; // internal mode: every view is offered
        RegisterForms(navigation);
    }
    void TearDown() override
    {
        g_pPort->Close();
        g_nMode = 0;
    }

    // The main window, connected to the meter through its connection dialog.
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        const QString port = QString::fromStdString(meter.sim.PortPath());
        auto frame = std::make_unique<CMainFrame>(navigation, PortChoices{{port}, port});
        frame->SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame->OnConnect();
        return frame;
    }

    SimulatedMeter meter{false};
    BoxRecorder boxes;
    CNavigationTable navigation;
};

// The check itself, on a small window built with the faults it must find and the
// arrangements it must let pass.
TEST(LayoutCheck, FindsClippedTextsTallCombosAndOverlaps)
{
    ApplyProgramFont();
    QWidget w;
    w.resize(400, 300);
    auto* clipped = new QLabel(QStringLiteral("Device address"), &w);
    clipped->setGeometry(10, 10, 40, 20);
    auto* tall = new QComboBox(&w);
    tall->addItems({QStringLiteral("9600"), QStringLiteral("4800")});
    tall->setGeometry(10, 40, 120, 95);
    auto* a = new QPushButton(QStringLiteral("Connect"), &w);
    auto* b = new QPushButton(QStringLiteral("Cancel"), &w);
    a->setGeometry(10, 150, 100, 30);
    b->setGeometry(100, 150, 100, 30);
    auto* group = new QGroupBox(QStringLiteral("Relay"), &w);
    group->setGeometry(220, 10, 170, 120);
    (new QLabel(QStringLiteral("Inside"), &w))->setGeometry(240, 40, 80, 20);
    auto* hidden = new QPushButton(QStringLiteral("Hidden"), &w);
    hidden->setGeometry(10, 150, 100, 30);
    hidden->hide();
    auto* narrowCheck = new QCheckBox(QStringLiteral("OFF"), &w);
    narrowCheck->setGeometry(10, 200, 25, 20);

    const QStringList problems = Settle(w, {}, false);
    const auto mentions = [&](const QString& a, const QString& b) {
        return std::count_if(problems.begin(), problems.end(),
                             [&](const QString& p) { return p.contains(a) && p.contains(b); });
    };
    EXPECT_EQ(mentions(QStringLiteral("\"Device address\""), QStringLiteral("text width")), 1);
    EXPECT_EQ(mentions(QStringLiteral("QComboBox"), QStringLiteral("closed height")), 1);
    EXPECT_EQ(mentions(QStringLiteral("\"Connect\" in QWidget overlaps QPushButton \"Cancel\""),
                       QString()),
              1);
    EXPECT_EQ(mentions(QStringLiteral("\"OFF\""), QStringLiteral("width")), 1);
    EXPECT_EQ(mentions(QStringLiteral("Inside"), QString()), 0);
    EXPECT_EQ(mentions(QStringLiteral("Hidden"), QString()), 0);
    EXPECT_EQ(problems.size(), 4) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LayoutFitTest, EveryDialogFits)
{
    const QString port = QString::fromStdString(meter.sim.PortPath());
    for (const DialogCase& d : Dialogs()) {
        std::unique_ptr<QWidget> dialog = d.make(port);
        const QStringList problems = Settle(*dialog, QString::fromUtf8(d.name));
        EXPECT_TRUE(problems.isEmpty()) << Report(QString::fromUtf8(d.name), problems);
    }
}

// Every navigation item's view inside the main window, each page of a view with tabs.
TEST_F(LayoutFitTest, EveryViewFitsInTheMainWindow)
{
    std::unique_ptr<CMainFrame> frame = MakeFrame();
    ASSERT_TRUE(g_pPort->IsOpen());
    Settle(*frame);
    for (const NavEntry& e : NavigationEntries()) {
        const QString item = QString::fromUtf8(e.text);
        ASSERT_TRUE(frame->OpenItem(item)) << e.text;
        QCoreApplication::processEvents();
        QWidget* form = frame->ActiveForm();
        if (navigation.Create(e.layoutId) == nullptr)
            continue; // an item whose view does not exist yet
        ASSERT_NE(form, nullptr);
        const std::size_t asked = meter.sim.Log().size();
        WaitUntil([&] { return meter.sim.Log().size() >= asked + 2; });
        const QList<QTabWidget*> tabs = form->findChildren<QTabWidget*>();
        if (tabs.isEmpty()) {
            const QStringList problems = Settle(*frame, QString::number(e.layoutId));
            EXPECT_TRUE(problems.isEmpty()) << Report(item, problems);
            continue;
        }
        for (QTabWidget* tab : tabs) {
            for (int page = 0; page < tab->count(); ++page) {
                tab->setCurrentIndex(page);
                const QStringList problems =
                    Settle(*frame, QStringLiteral("%1_%2").arg(e.layoutId).arg(page));
                EXPECT_TRUE(problems.isEmpty())
                    << Report(item + QStringLiteral(" / ") + tab->tabText(page), problems);
            }
        }
    }
}

// The traffic monitor, docked under the real-time view with lines in it: its buttons and
// counters fit, and the window around it still does.
TEST_F(LayoutFitTest, TrafficMonitorFits)
{
    std::unique_ptr<CMainFrame> frame = MakeFrame();
    ASSERT_TRUE(g_pPort->IsOpen());
    frame->OpenItem(QStringLiteral("Real-time measuring"));
    frame->TrafficAction()->trigger();
    meter.sim.InjectFault(SimFault::BadCrc, 1);
    ASSERT_TRUE(WaitUntil([&] { return frame->TrafficDock()->Model()->Log().Size() >= 8; }, 10000));
    const QStringList problems = Settle(*frame->TrafficDock(), QStringLiteral("traffic"));
    EXPECT_TRUE(problems.isEmpty()) << Report(QStringLiteral("traffic monitor"), problems);
    const QStringList inFrame = Settle(*frame, QStringLiteral("traffic in frame"));
    EXPECT_TRUE(inFrame.isEmpty()) << Report(QStringLiteral("main window with traffic"), inFrame);
}

// The phasor and trend docks open beside the real-time view, with readings in them.
TEST_F(LayoutFitTest, DocksFitBesideTheRealTimeView)
{
    std::unique_ptr<CMainFrame> frame = MakeFrame();
    ASSERT_TRUE(g_pPort->IsOpen());
    frame->resize(1280, 1000);
    frame->PhasorDock()->show();
    frame->TrendDock()->show();
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Real-time measuring")));
    ASSERT_TRUE(WaitUntil([&] { return frame->TrendDock()->Ring().Size() >= 2; }, 10000));
    for (QDockWidget* dock : {static_cast<QDockWidget*>(frame->PhasorDock()),
                              static_cast<QDockWidget*>(frame->TrendDock())}) {
        const QStringList problems = Settle(*dock, dock->windowTitle());
        EXPECT_TRUE(problems.isEmpty()) << Report(dock->windowTitle(), problems);
    }
    const QStringList problems = Settle(*frame, QStringLiteral("docks"));
    EXPECT_TRUE(problems.isEmpty()) << Report(QStringLiteral("main window with docks"), problems);
}

// Asked to shrink to 400 × 300, the window stops at a size where the status text and every
// navigation item of the longest folder can still be seen, with the counters at 9,999,999 and
// room for "Ready" in the message pane.
TEST_F(LayoutFitTest, MainWindowAtItsSmallestShowsStatusAndEveryItem)
{
    const QString port = QString::fromStdString(meter.sim.PortPath());
    std::unique_ptr<CMainFrame> frame = MakeFrame();
    ASSERT_TRUE(g_pPort->IsOpen());
    frame->OpenItem(QStringLiteral("Energy"));
    LinkCounters large;
    large.sent = large.good = large.noReply = 9'999'999;
    frame->ShowCounters(large);
    Settle(*frame);
    frame->resize(400, 300);
    const QStringList problems = Settle(*frame, QStringLiteral("smallest"));
    EXPECT_TRUE(problems.isEmpty())
        << Report(QStringLiteral("main window at its smallest"), problems);

    CGfxOutBarCtrl* bar = frame->OutBar();
    for (int folder = 0; folder < bar->GetFolderCount(); ++folder) {
        bar->SetSelFolder(folder);
        ASSERT_TRUE(WaitUntil([&] { return !bar->IsAnimating(); }));
        const int bottom =
            folder + 1 < bar->GetFolderCount() ? bar->FolderRect(folder + 1).top() : bar->height();
        for (int i = 0; i < bar->GetItemCount(folder); ++i) {
            const QRect r = bar->ItemRect(i);
            EXPECT_LT(r.bottom(), bottom) << bar->GetItemText(i).toStdString() << " is cut off";
        }
    }
    EXPECT_TRUE(frame->ConnectionText().contains(port)) << frame->ConnectionText().toStdString();
    // The view's polling moves the counters on: show the large ones again for the look.
    frame->ShowCounters(large);
    int panesLeft = frame->statusBar()->width();
    for (const QLabel* pane : frame->statusBar()->findChildren<QLabel*>()) {
        EXPECT_GE(pane->width(), pane->sizeHint().width()) << pane->text().toStdString();
        if (pane->isVisible())
            panesLeft = std::min(panesLeft, pane->x());
    }
    const QString ready = QCoreApplication::translate("CMainFrame", "Ready");
    EXPECT_EQ(frame->statusBar()->currentMessage(), ready);
    EXPECT_GE(panesLeft, frame->statusBar()->fontMetrics().horizontalAdvance(ready))
        << "no room for the message pane";
    EXPECT_TRUE(frame->CountersText().contains(QStringLiteral("9.9M")))
        << frame->CountersText().toStdString();
}

} // namespace
