// The main frame against the simulated meter on a pseudo-terminal: start-up state,
// navigation, the Item window, and the connection dialog's loops.
#include "shell/MainFrame.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "shell/ConnectionMemory.h"
#include "shell/MessageBox.h"
#include "shell/OperatingMode.h"
#include "sim/MeterSimulator.h"
#include "views/PhasorDock.h"
#include "views/TrendDock.h"
#include "widgets/AutoHideBar.h"
#include "widgets/OutBarCtrl.h"
#include "widgets/SizingControlBar.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A form that only counts its initial updates.
class ProbeForm : public CFormBase
{
public:
    // Counts calls so a test can tell a form made fresh (one update) from one re-run by Ctrl+N
    // (two).
    void OnInitialUpdate() override { ++updates; }
    int updates = 0;
};

// Records every message box and answers from a script (then Cancel).
struct BoxRecorder
{
    // Every message box shown while the recorder lives, in display order; an empty vector is how
    // tests prove a path said nothing.
    std::vector<MessageRecord> boxes;
    // Scripted answers are taken front first, one per box; once they run out every further box
    // gets Cancel, so any Retry loop ends.
    std::vector<MsgResult> answers;
    BoxRecorder()
    {
        // Replaces real modal boxes for the whole process; the lambda captures this, so the
        // recorder must outlive every box shown while it is installed.
        SetMessageResponder([this](const MessageRecord& m) {
            boxes.push_back(m);
            if (answers.empty())
                return MsgResult::Cancel;
            const MsgResult a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
    }
    // Clearing the responder here keeps a later box from writing into a destroyed recorder.
    ~BoxRecorder() { SetMessageResponder({}); }
};

// Each test starts with the shared port closed, globals reset, a running simulated meter and a
// navigation table in which only the Energy layout makes a form.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The port global outlives each test, so closing it first keeps a test that ended
        // connected from making the next one start connected.
        g_pPort->Close();
        // The link test passes at address 1 and fails at address 2 against this simulator, so 1 is
        // the good default; mode 0 is the customer bar checked at start-up.
        g_nDeviceAddr = 1;
        g_nBaudIndex = 2;
        g_nMode = 0;
        // Start reports failure when the simulated line cannot be set up, and the assertion stops
        // the test before any frame is built on it.
        ASSERT_TRUE(sim.Start());
        // Only this layout has a factory, so picking any other item finds no form and leaves the
        // active one in place.
        navigation.Register(kLayoutEnergy, [] { return std::make_unique<ProbeForm>(); });
    }
    void TearDown() override { g_pPort->Close(); }

    // The simulator's pty is both the only listed port and the preselected one; showing the frame
    // lets focus, grabs and key clicks work.
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        auto frame = std::make_unique<CMainFrame>(
            navigation, PortChoices{{QString::fromStdString(sim.PortPath())},
                                    QString::fromStdString(sim.PortPath())});
        frame->show();
        return frame;
    }

    // Connects through the dialog with the given port and address; returns the dialog result.
    int Connect(CMainFrame& frame, const QString& port, const QString& address)
    {
        // Stays -1 when the runner never ran, which tells the caller the dialog was never opened.
        int result = -1;
        // The runner takes the place of the modal exec: it fills the dialog, presses Connect
        // synchronously, and what it returns is taken by the frame as the dialog's result.
        frame.SetDialogRunner([&](CCommSetDlg& dlg) {
            // An empty port keeps the list MakeFrame supplied; any other is added first so it can
            // be selected.
            if (!port.isEmpty()) {
                dlg.PortList()->addItem(port);
                dlg.PortList()->setCurrentText(port);
            }
            dlg.AddressEdit()->setText(address);
            dlg.OnConnect();
            // Read here because OnConnect accepts the dialog only after a passed link test; a
            // refused or failed attempt leaves it unaccepted.
            result = dlg.result();
            return result;
        });
        // The runner runs inside OnConnect, so result is filled in by the time it returns.
        frame.OnConnect();
        return result;
    }

    // Built with 1, matching the address the fixture stores and most tests type.
    MeterSimulator sim{1};
    CNavigationTable navigation;
};

TEST_F(MainFrameTest, StartsDisconnectedWithAnEmptyPane)
{
    auto frame = MakeFrame();
    EXPECT_EQ(frame->windowTitle(), "KRV68");
    // Every connection text checked here begins with a tab.
    EXPECT_EQ(frame->ConnectionText(), "\tNo Connection");
    EXPECT_EQ(frame->ActiveForm(), nullptr);
    EXPECT_TRUE(frame->ConnectAction()->isEnabled());
    EXPECT_FALSE(frame->StopAction()->isEnabled());
    // Customer mode: two folders, six items in the first and two in the second.
    EXPECT_EQ(frame->OutBar()->GetFolderCount(), 2);
    EXPECT_EQ(frame->OutBar()->GetItemCount(0), 6);
    EXPECT_EQ(frame->OutBar()->GetItemCount(1), 2);
}

TEST_F(MainFrameTest, InternalModeOffersFourSettingItems)
{
    // Set before MakeFrame because the bar's folders are filled when the frame is built.
    g_nMode = 1;
    auto frame = MakeFrame();
    EXPECT_EQ(frame->OutBar()->GetItemCount(1), 4);
    // GetItemText reads from the selected folder, so the second folder is opened first.
    frame->OutBar()->SetSelFolder(1);
    EXPECT_EQ(frame->OutBar()->GetItemText(2), QStringLiteral("设备设置"));
    EXPECT_EQ(frame->OutBar()->GetItemText(3), QStringLiteral("仪表校准"));
}

TEST_F(MainFrameTest, EveryPickMakesAFreshFormAndSetsTheTitle)
{
    auto frame = MakeFrame();
    // Index 1 of the first folder is Energy, the one item with a factory; the title gains the
    // versioned prefix and the item's text.
    frame->OnNavigationPick(1);
    EXPECT_EQ(frame->windowTitle(), "KRV68_V1.0.1 - Energy");
    // QPointer nulls itself when its object is deleted, which is how the second pick's destruction
    // of this form is seen.
    QPointer<CFormBase> first = frame->ActiveForm();
    ASSERT_TRUE(first);
    EXPECT_EQ(static_cast<ProbeForm*>(first.data())->updates, 1);

    frame->OnNavigationPick(1);
    EXPECT_TRUE(first.isNull()) << "the old form must be destroyed";
    ASSERT_NE(frame->ActiveForm(), nullptr);
    // A single update on the new form proves it is a fresh object rather than the old one
    // initialised again.
    EXPECT_EQ(static_cast<ProbeForm*>(frame->ActiveForm())->updates, 1);

    // Ctrl+N runs the active form's initial update again.
    frame->activateWindow();
    // The shortcut reaches the frame only while it is the active window, so the key click waits
    // for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(static_cast<ProbeForm*>(frame->ActiveForm())->updates, 2);

    // An item without a form changes only the title.
    CFormBase* energy = frame->ActiveForm();
    // Demand has no factory in this table, so only the title changes.
    frame->OnNavigationPick(2);
    EXPECT_EQ(frame->windowTitle(), "KRV68_V1.0.1 - Demand");
    EXPECT_EQ(frame->ActiveForm(), energy);
}

TEST_F(MainFrameTest, ClickingAnItemOfTheBarPicksIt)
{
    auto frame = MakeFrame();
    CGfxOutBarCtrl* bar = frame->OutBar();
    // Clicking the centre of item 1's rectangle goes through the bar's own hit test instead of
    // calling OnNavigationPick.
    const QPoint centre = bar->ItemRect(1).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, centre);
    EXPECT_EQ(frame->windowTitle(), "KRV68_V1.0.1 - Energy");
    EXPECT_NE(frame->ActiveForm(), nullptr);
}

// The open view's item sits on a highlight until another is picked, and only while its own
// folder is open; the hover frame never looks like it.
TEST_F(MainFrameTest, TheOpenViewsItemLooksSelected)
{
    // Internal mode gives the second folder the Alarm parameter item opened at the end.
    g_nMode = 1;
    auto frame = MakeFrame();
    CGfxOutBarCtrl* bar = frame->OutBar();
    // The open view's item sits on the selection highlight, beside its icon and under its text.
    const auto looksSelected = [bar](int item) {
        const QRect r = bar->ItemRect(item);
        // Grabbing renders the bar as it is now, so each check sees the latest pick, hover and
        // folder.
        const QImage picture = bar->grab().toImage();
        // One pixel 8 px in from the item's left edge, at its vertical centre, compared with one
        // fixed colour.
        return picture.pixelColor(r.left() + 8, r.center().y()) == QColor(58, 96, 150);
    };
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->ItemRect(1).center());
    // The mouse is moved off every item so no hover frame falls on the sampled pixels.
    QTest::mouseMove(bar, QPoint(2, bar->height() - 40)); // away from every item
    EXPECT_EQ(bar->GetSelItem(), 1);
    EXPECT_TRUE(looksSelected(1));
    EXPECT_FALSE(looksSelected(0));
    frame->OnNavigationPick(2);
    EXPECT_TRUE(looksSelected(2));
    EXPECT_FALSE(looksSelected(1));
    // The item under the mouse gets its hover frame only: one item looks selected.
    QTest::mouseMove(bar, bar->ItemRect(0).center());
    EXPECT_FALSE(looksSelected(0));
    EXPECT_TRUE(looksSelected(2));

    // Switching folders animates; the checks wait for the animation to end so the grab shows the
    // settled bar.
    bar->SetSelFolder(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->IsAnimating(); }));
    EXPECT_FALSE(looksSelected(2)) << "the mark belongs to the other folder";
    // Opening by text selects the item in the second folder, so the mark moves there as item 1.
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("Alarm parameter")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->IsAnimating(); }));
    EXPECT_EQ(bar->GetSelItemFolder(), 1);
    EXPECT_TRUE(looksSelected(1));
}

// Without the mouse: Tab reaches the Items bar, the arrows walk its folder headers and items,
// Enter and Space open them; View > Go to lists every item in the bar's order and Ctrl+1 ...
// opens each.
TEST_F(MainFrameTest, EveryViewOpensFromTheKeyboard)
{
    // Both modes run because internal mode lists ten items and so reaches one past the Ctrl+1 to
    // Ctrl+9 shortcuts.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        g_nMode = mode;
        auto frame = MakeFrame();
        // Key clicks are delivered only to an active window.
        QApplication::setActiveWindow(frame.get());
        CGfxOutBarCtrl* bar = frame->OutBar();
        // A period of 0 makes folder switches finish at once, so the key cursor and titles are
        // never read mid-animation.
        bar->SetAnimationPeriod(0);
        // Starting on the menu bar means one Tab must land on the Items bar, proving it is next in
        // the focus chain.
        frame->menuBar()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(bar->hasFocus()) << "Tab does not go to the Items bar";

        QStringList inBarOrder;
        for (int folder = 0; folder < bar->GetFolderCount(); ++folder) {
            // Home puts the key cursor at the top; Down then walks headers until the cursor sits
            // on this folder's header, capped at 20 steps so a stuck cursor cannot loop forever.
            QTest::keyClick(bar, Qt::Key_Home);
            for (int step = 0; bar->GetKeyCursor().folder != folder && step < 20; ++step)
                QTest::keyClick(bar, Qt::Key_Down);
            // Folders alternate Return and Space, so folder 0 opens with Return and folder 1 with
            // Space.
            QTest::keyClick(bar, folder % 2 ? Qt::Key_Space : Qt::Key_Return);
            ASSERT_EQ(bar->GetSelFolder(), folder);
            for (int item = 0; item < bar->GetItemCount(folder); ++item) {
                // After a folder opens, each Down moves onto its next item, so the cursor must
                // equal {folder, item} at every step.
                QTest::keyClick(bar, Qt::Key_Down);
                ASSERT_EQ(bar->GetKeyCursor(), (CGfxOutBarCtrl::KeyCursor{folder, item}));
                // Items alternate keypad Enter and Space, covering the key the folders did not
                // use.
                QTest::keyClick(bar, item % 2 ? Qt::Key_Space : Qt::Key_Enter);
                const QString text = bar->GetItemText(item);
                inBarOrder << text;
                EXPECT_EQ(frame->windowTitle(), "KRV68_V1.0.1 - " + text);
                EXPECT_EQ(bar->GetSelItem(), item);
                EXPECT_TRUE(bar->hasFocus());
            }
        }
        // Customer mode walks 6 + 2 = 8 items, internal mode 6 + 4 = 10.
        EXPECT_EQ(inBarOrder.size(), mode == 1 ? 10 : 8);

        QStringList inMenu;
        for (const QAction* go : frame->GoMenu()->actions())
            inMenu << go->text();
        // The Go menu must list exactly the walked texts in the same order.
        EXPECT_EQ(inMenu, inBarOrder);
        for (int n = 0; n < inBarOrder.size() && n < 9; ++n) {
            // The title is cleared first so a title left by the previous pick cannot satisfy the
            // check.
            frame->setWindowTitle({});
            // Ctrl+1 opens the first listed item; for n = 2 the key is Ctrl+3 and the third item
            // is expected.
            QTest::keyClick(frame.get(), static_cast<Qt::Key>(Qt::Key_1 + n), Qt::ControlModifier);
            EXPECT_EQ(frame->windowTitle(), "KRV68_V1.0.1 - " + inBarOrder[n]) << "Ctrl+" << n + 1;
        }
        if (inBarOrder.size() > 9) {
            // The tenth item has no digit shortcut, so its Go action is triggered directly.
            frame->GoMenu()->actions().at(9)->trigger();
            EXPECT_EQ(frame->windowTitle(), "KRV68_V1.0.1 - " + inBarOrder[9]);
        }
    }
}

// The connection dialog: the first row has the focus, Tab walks the rows top to bottom.
TEST_F(MainFrameTest, ConnectionDialogTabsTopToBottom)
{
    // The dialog is built alone, without a frame, and lists only the simulator's pty.
    CCommSetDlg dlg(nullptr, {QString::fromStdString(sim.PortPath())});
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(dlg.ConnectionList()->hasFocus());
    QList<QWidget*> order;
    // Walks the focus chain from the connection list, keeping visible, enabled widgets that accept
    // Tab, until six are collected; hidden fields are skipped.
    for (QWidget* w = dlg.ConnectionList(); order.size() < 6; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            order << w;
    EXPECT_EQ(order, (QList<QWidget*>{dlg.ConnectionList(), dlg.AddressEdit(), dlg.PortList(),
                                      dlg.BaudList(), dlg.ConnectButton(), dlg.CancelButton()}));
    // Adding 1 turns the check into "not lower than the next one", so two widgets on one row still
    // pass.
    for (int i = 1; i < order.size() - 1; ++i)
        EXPECT_LT(order[i - 1]->y(), order[i]->y() + 1) << i;
}

// Right-clicking the Item window's caption offers the View menu's own entries, all named.
TEST_F(MainFrameTest, CaptionMenuOffersTheViewEntries)
{
    auto frame = MakeFrame();
    auto* caption = frame->ItemBar()->findChild<QLabel*>(QStringLiteral("caption"));
    ASSERT_NE(caption, nullptr);
    // A mouse-reason context event at (5, 5) with the matching global position, as a right-click
    // there would produce.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            caption->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(caption, &click);
    QMenu* menu = nullptr;
    // Waits, processing events, until a menu becomes the active popup, and keeps it for the
    // checks.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    const QList<QAction*> entries = menu->actions();
    // Six entries, every one with text; the last four are the very QAction objects of the frame's
    // View menu.
    ASSERT_EQ(entries.size(), 6);
    for (QAction* a : entries)
        EXPECT_FALSE(a->text().isEmpty());
    EXPECT_EQ(entries[2], frame->ItemWindowAction());
    EXPECT_EQ(entries[3], frame->TrafficAction());
    EXPECT_EQ(entries[4], frame->PhasorAction());
    EXPECT_EQ(entries[5], frame->TrendAction());
    // The popup is closed before the trigger so none is left open afterwards.
    menu->close();

    // Its Item window entry goes through the frame's own handler, in step with the View menu.
    entries[2]->trigger();
    // Triggering the shared action hides the bar and unchecks the View entry, since both are one
    // object.
    EXPECT_TRUE(frame->ItemBar()->isHidden());
    EXPECT_FALSE(frame->ItemWindowAction()->isChecked());
}

TEST_F(MainFrameTest, ItemWindowToggleAndSideBar)
{
    auto frame = MakeFrame();
    // Checked at start because the bar is shown; each trigger flips visibility and the check
    // together.
    EXPECT_TRUE(frame->ItemWindowAction()->isChecked());
    frame->ItemWindowAction()->trigger();
    EXPECT_TRUE(frame->ItemBar()->isHidden());
    EXPECT_FALSE(frame->ItemWindowAction()->isChecked());
    frame->ItemWindowAction()->trigger();
    EXPECT_FALSE(frame->ItemBar()->isHidden());
    EXPECT_TRUE(frame->ItemWindowAction()->isChecked());
    EXPECT_EQ(frame->dockWidgetArea(frame->ItemBar()), Qt::LeftDockWidgetArea);

    // The caption's close button parks the bar as a tab on the left side bar.
    auto* close = frame->ItemBar()->findChild<QToolButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    // The close button hides the bar and parks it as the left side bar's one tab with the caption
    // " Items "; clicking that tab shows it again and removes the tab.
    close->click();
    EXPECT_TRUE(frame->ItemBar()->isHidden());
    CAutoHideBar* left = frame->SideBar(CAutoHideBar::Left);
    ASSERT_EQ(left->TabCount(), 1);
    EXPECT_EQ(left->TabFor(frame->ItemBar())->text(), " Items ");
    left->TabFor(frame->ItemBar())->click();
    EXPECT_FALSE(frame->ItemBar()->isHidden());
    EXPECT_EQ(left->TabCount(), 0);
}

TEST_F(MainFrameTest, ConnectShowsTheDeviceAndStopRestores)
{
    BoxRecorder boxes;
    auto frame = MakeFrame();
    const QString path = QString::fromStdString(sim.PortPath());
    // An empty port keeps the preselected pty, and address 1 matches the simulator, so the link
    // test passes first time.
    EXPECT_EQ(Connect(*frame, {}, QStringLiteral("1")), QDialog::Accepted);
    // No box means neither the port open nor the link test failed.
    EXPECT_TRUE(boxes.boxes.empty());
    // Pane format: tab, bracketed device ID, port path, then the rate followed by "bps".
    EXPECT_EQ(frame->ConnectionText(), "\t[ Device ID : 1 ] " + path + " 9600bps ");
    EXPECT_FALSE(frame->ConnectAction()->isEnabled());
    EXPECT_TRUE(frame->StopAction()->isEnabled());
    EXPECT_EQ(g_nDeviceAddr, 1);

    // Stop closes the port and puts the pane and both commands back to their start-up state.
    frame->OnStop();
    EXPECT_FALSE(g_pPort->IsOpen());
    EXPECT_EQ(frame->ConnectionText(), "\tNo Connection");
    EXPECT_TRUE(frame->ConnectAction()->isEnabled());
    EXPECT_FALSE(frame->StopAction()->isEnabled());
}

TEST_F(MainFrameTest, MissingPortRetriesThenCancelLeavesThePortClosed)
{
    BoxRecorder boxes;
    // Retry makes the dialog try the open again, Cancel ends the loop, so exactly two boxes
    // appear.
    boxes.answers = {MsgResult::Retry, MsgResult::Cancel};
    auto frame = MakeFrame();
    EXPECT_NE(Connect(*frame, QStringLiteral("/dev/krv68-no-such-port"), QStringLiteral("1")),
              QDialog::Accepted);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const MessageRecord& box : boxes.boxes) {
        // The path follows "open" directly, with no space between them.
        EXPECT_EQ(box.text, "Can't open/dev/krv68-no-such-port!");
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
        EXPECT_EQ(box.buttons, MsgButtons::RetryCancel);
        EXPECT_FALSE(box.detail.isEmpty());
    }
    EXPECT_FALSE(g_pPort->IsOpen());
    EXPECT_EQ(frame->ConnectionText(), "\tNo Connection");
    EXPECT_TRUE(frame->ConnectAction()->isEnabled());
}

TEST_F(MainFrameTest, BusyPortSaysWhy)
{
    SerialPort other;
    // A second SerialPort holds the pty open, so the frame's own open fails; with no scripted
    // answers its single box is answered Cancel.
    ASSERT_TRUE(other.Open(sim.PortPath(), 9600, 8, 0, 0));
    BoxRecorder boxes;
    auto frame = MakeFrame();
    Connect(*frame, {}, QStringLiteral("1"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Can't open%1!").arg(QString::fromStdString(sim.PortPath())));
    EXPECT_TRUE(boxes.boxes[0].detail.contains(QStringLiteral("another program")));
}

// While the dialog is open after a failed link test the port stays open for a Retry; once the
// dialog ends without a passed test the port is closed, and the pane and commands say so.
TEST_F(MainFrameTest, WrongAddressFailsTheLinkTestAndCancelClosesThePort)
{
    BoxRecorder boxes;
    boxes.answers = {MsgResult::Retry, MsgResult::Cancel};
    auto frame = MakeFrame();
    bool openInDialog = false;
    // The runner presses Connect once and then returns Rejected; the Retry and Cancel answers are
    // used inside that one OnConnect.
    frame->SetDialogRunner([&](CCommSetDlg& dlg) {
        dlg.AddressEdit()->setText(QStringLiteral("2"));
        dlg.OnConnect();
        // Sampled before the runner returns, so before the frame handles the Rejected result.
        openInDialog = g_pPort->IsOpen();
        return static_cast<int>(QDialog::Rejected); // the operator presses Cancel
    });
    frame->OnConnect();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Communication failed!");
    EXPECT_EQ(boxes.boxes[0].buttons, MsgButtons::RetryCancel);
    EXPECT_TRUE(openInDialog) << "the port stays open with the new settings for a Retry";

    // Only after the dialog ends without a passed test does the frame close the port.
    EXPECT_FALSE(g_pPort->IsOpen());
    EXPECT_EQ(frame->ConnectionText(), "\tNo Connection");
    EXPECT_TRUE(frame->ConnectAction()->isEnabled());
    EXPECT_FALSE(frame->StopAction()->isEnabled());
    EXPECT_EQ(g_nDeviceAddr, 1); // Cancel stored nothing
    // Both link tests went out to address 2.
    const std::vector<SimRequest> log = sim.Log();
    EXPECT_EQ(log.size(), 2u);
    for (const SimRequest& r : log)
        EXPECT_EQ(r.address, 2);
}

// The --connect start-up path runs the dialog's Connect directly: with no port listed it opens
// nothing and says nothing.
TEST_F(MainFrameTest, ConnectWithNoPortListedOpensNothing)
{
    BoxRecorder boxes;
    auto frame = MakeFrame();
    // Clearing the list leaves OnConnect no port to open; the empty simulator log proves nothing
    // was sent.
    frame->SetDialogRunner([](CCommSetDlg& dlg) {
        dlg.PortList()->clear();
        dlg.OnConnect();
        return dlg.result();
    });
    frame->OnConnect();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(g_pPort->IsOpen());
    EXPECT_EQ(frame->ConnectionText(), "\tNo Connection");
    EXPECT_TRUE(frame->ConnectAction()->isEnabled());
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(MainFrameTest, SilentMeterRetryThenSucceeds)
{
    BoxRecorder boxes;
    boxes.answers = {MsgResult::Retry};
    // The fault is injected once, so the first link test gets no reply and the Retry, answered by
    // the one scripted Retry, passes.
    sim.InjectFault(SimFault::NoReply, 1);
    auto frame = MakeFrame();
    EXPECT_EQ(Connect(*frame, {}, QStringLiteral("1")), QDialog::Accepted);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Communication failed!");
    EXPECT_TRUE(frame->ConnectionText().startsWith(QStringLiteral("\t[ Device ID : 1 ] ")));
}

TEST_F(MainFrameTest, AddressOutOfRangeOrNotANumberIsRefusedBeforeAnythingOpens)
{
    const struct
    {
        const char* address;
        const char* message;
    } cases[] = {
        {"248", "Device address setting range: 1~247!"},
        {"99999999999999999999", "Device address setting range: 1~247!"},
        {"12abc", "\"12abc\" is not a number!"},
        {"1.5", "\"1.5\" is not a whole number!"},
        {"", "Please enter a number!"},
    };
    auto frame = MakeFrame();
    for (const auto& c : cases) {
        // A fresh recorder per case so each address is counted alone.
        BoxRecorder boxes;
        EXPECT_NE(Connect(*frame, {}, QString::fromUtf8(c.address)), QDialog::Accepted);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.address;
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].caption, "Warning");
        EXPECT_EQ(boxes.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_FALSE(g_pPort->IsOpen()) << c.address;
    }
    // Nothing reached the simulator: every address was refused before a port opened.
    EXPECT_TRUE(sim.Log().empty());
}

// The last connection that passed its link test is what the next start offers; a damaged
// settings file offers the defaults.
TEST_F(MainFrameTest, TheLastGoodConnectionIsRemembered)
{
    // Wipes the stored settings so nothing remembered by an earlier test is offered.
    QSettings().clear();
    sim.SetAddress(7);
    auto frame = MakeFrame();
    frame->SetDialogRunner([&](CCommSetDlg& dlg) {
        dlg.AddressEdit()->setText(QStringLiteral("7"));
        // Index 1 is saved and then read back as baudIndex 1.
        dlg.BaudList()->setCurrentIndex(1); // 4800: the pty takes any rate
        dlg.OnConnect();
        return dlg.result();
    });
    frame->OnConnect();
    ASSERT_TRUE(g_pPort->IsOpen());
    // Loaded after Stop: what was remembered at the passed link test survives disconnecting.
    frame->OnStop();
    ConnectionChoice last = ConnectionMemory::LoadConnection();
    EXPECT_EQ(last.port, sim.PortPath());
    EXPECT_EQ(last.address, 7);
    EXPECT_EQ(last.baudIndex, 1);

    // A failed link test leaves the remembered connection as it was.
    BoxRecorder boxes;
    boxes.answers = {MsgResult::Cancel};
    // The simulator answers at 7, so address 9 fails its link test and the one scripted Cancel
    // ends it.
    EXPECT_NE(Connect(*frame, {}, QStringLiteral("9")), QDialog::Accepted);
    EXPECT_EQ(ConnectionMemory::LoadConnection().address, 7);

    QSettings settings;
    settings.setValue(QStringLiteral("connection/address"), 999);
    settings.setValue(QStringLiteral("connection/baudIndex"), 5);
    settings.sync();
    last = ConnectionMemory::LoadConnection();
    // 999 is outside 1 to 247 and falls back to 1; baud index 5 is refused and falls back to 2;
    // the valid port is kept.
    EXPECT_EQ(last.address, 1);
    EXPECT_EQ(last.baudIndex, 2);
    EXPECT_EQ(last.port, sim.PortPath());
    EXPECT_EQ(last.kind, 0);

    // A damaged gateway part: an unknown kind, a host that is no host, ports out of range.
    for (const auto& [key, value] : {std::pair{"connection/kind", QVariant(1)},
                                     {"connection/host", QVariant("a b/c")},
                                     {"connection/modbusTcpPort", QVariant(0)},
                                     {"connection/rtuTcpPort", QVariant(70000)}})
        settings.setValue(QString::fromLatin1(key), value);
    settings.sync();
    last = ConnectionMemory::LoadConnection();
    EXPECT_EQ(last.kind, 0) << "no gateway to offer";
    EXPECT_EQ(last.host, "");
    EXPECT_EQ(last.modbusTcpPort, 502u);
    EXPECT_EQ(last.rtuTcpPort, 4001u);
    // An unknown kind still gives 0, but a valid host is kept: each value is checked on its own.
    settings.setValue(QStringLiteral("connection/kind"), 9);
    settings.setValue(QStringLiteral("connection/host"), QStringLiteral("gw.plant"));
    settings.sync();
    last = ConnectionMemory::LoadConnection();
    EXPECT_EQ(last.kind, 0);
    EXPECT_EQ(last.host, "gw.plant");

    // Geometry is stored and read back unchanged.
    const QByteArray geometry = frame->saveGeometry();
    ConnectionMemory::SaveGeometry(geometry);
    EXPECT_EQ(ConnectionMemory::LoadGeometry(), geometry);

    // Values longer than 255 characters are none the program wrote: ignored, as a huge host
    // name would otherwise hold up the start.
    settings.setValue(QStringLiteral("connection/kind"), 1);
    settings.setValue(QStringLiteral("connection/host"), QString(255, QLatin1Char('h')));
    settings.sync();
    // 255 characters is still accepted.
    EXPECT_EQ(ConnectionMemory::LoadConnection().host, std::string(255, 'h'));
    settings.setValue(QStringLiteral("connection/host"), QString(1024 * 1024, QLatin1Char('h')));
    settings.setValue(QStringLiteral("connection/port"), QString(256, QLatin1Char('p')));
    settings.setValue(QStringLiteral("connection/address"), QString(256, QLatin1Char('7')));
    settings.setValue(QStringLiteral("window/geometry"), QByteArray(256, 'g'));
    settings.sync();
    // The 1 MiB host and the 256-character port, address and geometry are each dropped, leaving
    // the defaults and an empty geometry.
    last = ConnectionMemory::LoadConnection();
    EXPECT_EQ(last.host, "");
    EXPECT_EQ(last.kind, 0);
    EXPECT_EQ(last.port, "");
    EXPECT_EQ(last.address, 1);
    EXPECT_TRUE(ConnectionMemory::LoadGeometry().isEmpty());
}

} // namespace
