#include "MainFrame.h"

#include "AboutDlg.h"
#include "ConnectionMemory.h"
#include "LinkKeeper.h"
#include "MessageBox.h"
#include "OperatingMode.h"
#include "StatusPaneText.h"
#include "TrafficDock.h"
#include "WindowFit.h"
#include "TrafficModel.h"
#include "UiLanguage.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "comm/ConnectionTexts.h"
#include "shell/UiText.h"
#include "views/MeasureFeed.h"
#include "views/PhasorDock.h"
#include "views/TrendDock.h"
#include "views/ViewExport.h"
#include "widgets/AutoHideBar.h"
#include "widgets/OutBarCtrl.h"
#include "widgets/SizingControlBar.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

// The icons live in a static library: register them before the first use.
static void InitResources()
{
    Q_INIT_RESOURCE(krv68);
}

namespace {

const QString kTitle = QStringLiteral("KRV68");
const QString kVersionTitle = QStringLiteral("KRV68_V1.0.1");
constexpr int kConnPaneWidth = 120;
// The first window's wish, and what a window manager's frame usually takes around it.
constexpr int kFirstWidth = 900;
constexpr int kFirstHeight = 750;
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

// A dock's contents scroll when the window gives them less than they would like: a dock shares
// the window's space and never makes the window grow.
void ScrollDockContents(QDockWidget* dock)
{
    auto* area = new QScrollArea(dock);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(dock->widget());
    dock->setWidget(area);
}

// Shown in both languages whatever the current one is.
constexpr char kLanguageNote[] = "The new language takes effect when the program starts again.\n"
                                 "新的语言在程序下次启动时生效。";

QLabel* MakePane(QWidget* parent, int minWidth, const QString& text = {})
{
    auto* pane = new QLabel(text, parent);
    pane->setMinimumWidth(minWidth);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    return pane;
}

} // namespace

CMainFrame::CMainFrame(const CNavigationTable& navigation, PortChoices ports, QWidget* parent)
    : QMainWindow(parent), m_navigation(navigation), m_ports(std::move(ports))
{
    InitResources();
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    m_runDialog = [](CCommSetDlg& dlg) { return dlg.exec(); };

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    // One side bar per edge, in the order top, left, right, bottom.
    const Qt::ToolBarArea areas[] = {Qt::TopToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea,
                                     Qt::BottomToolBarArea};
    for (int edge = 0; edge < 4; ++edge) {
        m_sideBars[edge] = new CAutoHideBar(static_cast<CAutoHideBar::Edge>(edge), this);
        addToolBar(areas[edge], m_sideBars[edge]);
        m_sideBars[edge]->hide();
        connect(m_sideBars[edge], &CAutoHideBar::tabClicked, this, [this](QWidget* owner) {
            if (owner == m_itemBar)
                m_itemBar->show();
        });
    }
    CreateItemWindow();
    CreateLinkHealth();
    CreateDocks();
    m_viewMenu->addSeparator();
    CreateLanguageMenu(m_viewMenu->addMenu(tr("Language(&L)")));

    m_pane = new QScrollArea(this);
    m_pane->setWidgetResizable(true);
    m_pane->setFrameShape(QFrame::StyledPanel);
    m_pane->setFocusPolicy(Qt::NoFocus); // Tab goes from the Items bar into the form itself
    setCentralWidget(m_pane);
    UpdateCommandState();
    FitToScreen();
}

// The first window fits the screen it opens on, whatever the scale factor; the side docks
// reach the bottom edge, so a dock opened below the view shares the view's height instead of
// stacking under the Items bar and growing the window.
void CMainFrame::FitToScreen()
{
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect area = where->availableGeometry();
    const QSize minimum = minimumSizeHint();
    const WindowBox box = FitFirstWindow(
        {area.x(), area.y(), area.width(), area.height()},
        {kFirstWidth, kFirstHeight, minimum.width(), minimum.height(), kFrameWidth, kFrameHeight});
    resize(box.width, box.height);
    move(box.x, box.y);
}

CMainFrame::~CMainFrame()
{
    // The bars report their hiding while the window goes down; the frame no longer listens.
    disconnect(m_itemBar, nullptr, this, nullptr);
}

void CMainFrame::CreateActions()
{
    m_connectAct =
        new QAction(QIcon(QStringLiteral(":/icons/connect.svg")), tr("Connect(&C)"), this);
    m_connectAct->setStatusTip(tr("Connect to device"));
    m_connectAct->setToolTip(tr("Connect"));
    connect(m_connectAct, &QAction::triggered, this, &CMainFrame::OnConnect);

    m_stopAct = new QAction(QIcon(QStringLiteral(":/icons/stop.svg")), tr("Stop(&S)"), this);
    m_stopAct->setStatusTip(tr("Stop communication"));
    m_stopAct->setToolTip(tr("Stop"));
    connect(m_stopAct, &QAction::triggered, this, &CMainFrame::OnStop);

    m_itemAct = new QAction(tr("Item window(&I)"), this);
    m_itemAct->setCheckable(true);
    m_itemAct->setStatusTip(tr("显示或隐藏项目窗口"));
    m_itemAct->setToolTip(tr("显隐项目窗口"));
    connect(m_itemAct, &QAction::triggered, this, &CMainFrame::OnItemWindow);

    m_aboutAct = new QAction(QIcon(QStringLiteral(":/icons/about.svg")), tr("About(&A)..."), this);
    m_aboutAct->setStatusTip(tr("Display program information, version number and "
                                "copyright"));
    m_aboutAct->setToolTip(tr("About"));
    connect(m_aboutAct, &QAction::triggered, this, &CMainFrame::ShowAbout);

    m_newAct = new QAction(tr("New"), this);
    m_newAct->setShortcut(QKeySequence::New);
    connect(m_newAct, &QAction::triggered, this, &CMainFrame::OnNewDocument);
    addAction(m_newAct);
}

void CMainFrame::CreateMenus()
{
    QMenu* connectMenu = menuBar()->addMenu(tr("Connect"));
    connectMenu->addAction(m_connectAct);
    connectMenu->addAction(m_stopAct);

    QMenu* viewMenu = menuBar()->addMenu(tr("View(&V)"));
    m_viewMenu = viewMenu;
    m_toolAct = viewMenu->addAction(tr("Tool(&T)"));
    m_toolAct->setCheckable(true);
    m_toolAct->setStatusTip(tr("Show or hide the toolbar"));
    m_statusAct = viewMenu->addAction(tr("Status bar(&S)"));
    m_statusAct->setCheckable(true);
    m_statusAct->setStatusTip(tr("Show or hide the status bar"));
    viewMenu->addAction(m_itemAct);

    QMenu* helpMenu = menuBar()->addMenu(tr("Help(&H)"));
    helpMenu->addAction(m_aboutAct);
}

// The choice is remembered and applies from the next start; the note says so in both languages,
// since the operator may read only the one just chosen.
void CMainFrame::CreateLanguageMenu(QMenu* menu)
{
    auto* group = new QActionGroup(menu);
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        QAction* act = menu->addAction(LanguageName(language));
        act->setCheckable(true);
        act->setChecked(language == RememberedLanguage());
        group->addAction(act);
        connect(act, &QAction::triggered, this, [this, language] {
            if (language == RememberedLanguage())
                return;
            RememberLanguage(language);
            ShowMessageBox(this, QString::fromUtf8(kLanguageNote), kTitle, MsgIcon::Information);
        });
    }
}

void CMainFrame::CreateToolBar()
{
    QToolBar* tools = addToolBar(tr("Toolbar"));
    tools->setObjectName(QStringLiteral("MainToolBar"));
    tools->setIconSize(QSize(16, 15));
    tools->addAction(m_stopAct);
    tools->addAction(m_connectAct);
    tools->addSeparator();
    tools->addAction(m_aboutAct);
    m_toolAct->setChecked(true);
    connect(m_toolAct, &QAction::toggled, tools, &QToolBar::setVisible);
    connect(tools, &QToolBar::visibilityChanged, m_toolAct, &QAction::setChecked);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    // Pane 0, the message pane, takes what the others leave: they keep the width of their
    // widest text, so "Ready" and every prompt stay in view.
    m_connLabel = MakePane(bar, kConnPaneWidth);
    bar->addPermanentWidget(m_connLabel);
    m_countersPane = MakePane(bar, 20);
    m_countersPane->setAlignment(Qt::AlignCenter);
    int widest = 20;
    for (const std::string& text : CounterPaneWidestTexts()) {
        m_countersPane->setText(QString::fromStdString(text));
        widest = std::max(widest, m_countersPane->sizeHint().width());
    }
    m_countersPane->setFixedWidth(widest);
    bar->addPermanentWidget(m_countersPane);
    bar->addPermanentWidget(MakePane(bar, 20));
    for (const char* key : {"CAP", "NUM", "SCRL"}) {
        QLabel* pane = MakePane(bar, 0, QString::fromLatin1(key));
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
    // The message pane says "Ready" whenever no prompt is shown.
    connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& text) {
        if (text.isEmpty())
            bar->showMessage(tr("Ready"));
    });
    bar->showMessage(tr("Ready"));
    m_statusAct->setChecked(true);
    connect(m_statusAct, &QAction::toggled, bar, &QStatusBar::setVisible);
    SetConnectionText(UiText(kNoConnectionStatus));
}

void CMainFrame::CreateItemWindow()
{
    m_itemBar = new CSizingControlBar(tr(" Items "), this);
    m_itemBar->setObjectName(QStringLiteral("ItemWindow"));
    addDockWidget(Qt::LeftDockWidgetArea, m_itemBar);
    connect(m_itemBar, &CSizingControlBar::closeRequested, this, &CMainFrame::OnBarCloseRequested);
    connect(m_itemBar, &QDockWidget::visibilityChanged, this,
            [this] { m_itemAct->setChecked(!m_itemBar->isHidden()); });

    m_outBar = new CGfxOutBarCtrl(m_itemBar);
    std::vector<QIcon> large, small;
    // One icon for both lists: each read of an icon file parses it again.
    for (const QString& file : NavigationIconFiles()) {
        const QIcon icon(file);
        large.push_back(icon);
        small.push_back(icon);
    }
    m_outBar->SetImageLists(std::move(large), std::move(small));
    m_outBar->SetAnimationPeriod(200);
    for (int f = 0; f < 2; ++f)
        m_outBar->AddFolder(CNavigationTable::Translate(kNavFolders[f]), f);
    for (const NavEntry& e : NavigationEntries())
        if (!e.internalOnly || g_nMode == 1)
            m_outBar->InsertItem(e.folder, e.position, CNavigationTable::Translate(e.text), e.image,
                                 e.position);
    m_outBar->SetSelFolder(0);
    m_itemBar->SetChild(m_outBar);
    m_itemBar->setMinimumWidth(130);
    resizeDocks({m_itemBar}, {140}, Qt::Horizontal);
    m_itemAct->setChecked(true);
    connect(m_outBar, &CGfxOutBarCtrl::itemClicked, this, &CMainFrame::OnNavigationPick);
    CreateGoMenu();
}

// View > Go to: every item of the Items bar in the bar's order, Ctrl+1 ... Ctrl+9 on the first
// nine, so that every view opens without the mouse.
void CMainFrame::CreateGoMenu()
{
    m_goMenu = m_viewMenu->addMenu(tr("Go to(&G)"));
    int number = 0;
    const int open = m_outBar->GetSelFolder();
    for (int folder = 0; folder < m_outBar->GetFolderCount(); ++folder) {
        m_outBar->SetSelFolder(folder);
        for (int i = 0; i < m_outBar->GetItemCount(folder); ++i) {
            const QString text = m_outBar->GetItemText(i);
            QAction* go = m_goMenu->addAction(text);
            if (++number <= 9)
                go->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)));
            go->setStatusTip(tr("Open ") + text);
            connect(go, &QAction::triggered, this, [this, text] { OpenItem(text); });
        }
    }
    m_outBar->SetSelFolder(open);
}

// The keeper of the link hears every exchange; the traffic model keeps the line from the start,
// the monitor (made when first shown) shows it; the counter pane and the forms' stale look
// follow the keeper.
void CMainFrame::CreateLinkHealth()
{
    m_keeper = new CLinkKeeper(this);
    m_trafficModel = new CTrafficModel(this);
    m_trafficModel->Capture(m_keeper);
    m_trafficAct = AddDockAction(tr("Traffic(&R)"),
                                 tr("Show or hide the traffic monitor"),
                                 [this] { return TrafficDock(); });

    const auto showCounters = [this] { ShowCounters(g_LinkHealth.Counters()); };
    connect(m_keeper, &CLinkKeeper::countersChanged, this, showCounters);
    showCounters();
    connect(m_keeper, &CLinkKeeper::lost, this, &CMainFrame::OnLinkLost);
    connect(m_keeper, &CLinkKeeper::restored, this, &CMainFrame::OnLinkRestored);
    connect(m_keeper, &CLinkKeeper::stale, this, &CMainFrame::OnLinkStale);
    connect(m_keeper, &CLinkKeeper::fresh, this, &CMainFrame::OnLinkFresh);
}

// A checkable View menu entry for a dock that does not exist yet: checked, it makes the dock.
QAction* CMainFrame::AddDockAction(const QString& text, const QString& tip,
                                   const std::function<QDockWidget*()>& dock)
{
    QAction* action = m_viewMenu->addAction(text);
    action->setCheckable(true);
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this,
            [dock](bool checked) { dock()->setVisible(checked); });
    return action;
}

// Docks a new dock, hidden, its menu entry following whether it is shown.
void CMainFrame::AddDock(QDockWidget* dock, Qt::DockWidgetArea area, QAction* action)
{
    // Under the view, the trend and the traffic monitor stack: each keeps the view's width.
    addDockWidget(area, dock, Qt::Vertical);
    ScrollDockContents(dock);
    dock->hide();
    connect(dock->toggleViewAction(), &QAction::toggled, action, &QAction::setChecked);
}

CTrafficDock* CMainFrame::TrafficDock()
{
    if (!m_traffic) {
        m_traffic = new CTrafficDock(m_trafficModel, m_keeper, this);
        AddDock(m_traffic, Qt::BottomDockWidgetArea, m_trafficAct);
    }
    return m_traffic;
}

CPhasorDock* CMainFrame::PhasorDock()
{
    if (!m_phasorDock) {
        m_phasorDock = new CPhasorDock(this);
        // The phasors open beside the view at a third of the window at most, leaving the view
        // and the docks under it their width.
        connect(m_phasorDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            if (visible && m_phasorDock->width() > width() / 3)
                resizeDocks({m_phasorDock}, {width() / 3}, Qt::Horizontal);
        });
        AddDock(m_phasorDock, Qt::RightDockWidgetArea, m_phasorAct);
        m_phasorDock->SetLive(m_feed->IsLive());
        connect(m_feed, &CMeasureFeed::reading, m_phasorDock, &CPhasorDock::OnReading);
        connect(m_feed, &CMeasureFeed::liveChanged, m_phasorDock, &CPhasorDock::SetLive);
    }
    return m_phasorDock;
}

CTrendDock* CMainFrame::TrendDock()
{
    if (!m_trendDock) {
        m_trendDock = new CTrendDock(this);
        AddDock(m_trendDock, Qt::BottomDockWidgetArea, m_trendAct);
        m_trendDock->SetLive(m_feed->IsLive());
        connect(m_feed, &CMeasureFeed::reading, m_trendDock, &CTrendDock::OnReading);
        connect(m_feed, &CMeasureFeed::liveChanged, m_trendDock, &CTrendDock::SetLive);
    }
    return m_trendDock;
}

void CMainFrame::OnLinkLost()
{
    SetConnectionText(UiText(FormatLostStatus(m_keeper->Port())));
    if (m_form)
        m_form->SetStale(true);
    UpdateCommandState();
}

void CMainFrame::OnLinkRestored()
{
    SetConnectionText(
        UiText(FormatConnectedStatus(g_nDeviceAddr, m_connDescription.toStdString())));
    if (m_form)
        m_form->SetStale(false);
    UpdateCommandState();
}

// Requests go unanswered while the port stays open: the values shown are no longer live.
void CMainFrame::OnLinkStale()
{
    if (m_keeper->IsLost() || !g_pPort->IsOpen())
        return;
    SetConnectionText(QString::fromStdString(FormatNoReplyStatus(g_nDeviceAddr)));
    if (m_form)
        m_form->SetStale(true);
}

void CMainFrame::OnLinkFresh()
{
    if (m_keeper->IsLost() || !g_pPort->IsOpen())
        return;
    SetConnectionText(QString::fromStdString(
        FormatConnectedStatus(g_nDeviceAddr, m_connDescription.toStdString())));
    if (m_form)
        m_form->SetStale(false);
}

void CMainFrame::ShowCounters(const LinkCounters& counters)
{
    m_countersPane->setText(QString::fromStdString(FormatCompactCounterPane(counters)));
    m_countersPane->setToolTip(QString::fromStdString(FormatCounterDetail(counters)));
}

QString CMainFrame::CountersText() const
{
    return m_countersPane->text();
}

// The phasor and trend docks follow the real-time view's readings through the feed; both
// start hidden. Export of the current view sits below them in the View menu.
void CMainFrame::CreateDocks()
{
    m_feed = new CMeasureFeed(this);
    m_phasorAct =
        AddDockAction(tr("Phasors"), QString(), [this] { return PhasorDock(); });
    m_trendAct = AddDockAction(tr("Trend"), QString(), [this] { return TrendDock(); });

    m_viewMenu->addSeparator();
    m_exportAct = m_viewMenu->addAction(tr("Export view as CSV..."));
    m_exportAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_exportAct->setStatusTip(tr("Save what the current view's table shows"));
    m_exportAct->setEnabled(false);
    connect(m_exportAct, &QAction::triggered, this, [this] { OnExportView(); });
    m_exportShownAct = m_viewMenu->addAction(tr("Export view as shown..."));
    m_exportShownAct->setStatusTip(
        tr("Save the current view's table with its texts as shown, units included"));
    m_exportShownAct->setEnabled(false);
    connect(m_exportShownAct, &QAction::triggered, this, [this] { OnExportView(true); });
}

void CMainFrame::OnExportView(bool asShown)
{
    if (m_form)
        ExportViewAsCsv(this, m_form, m_viewName,
                        asShown ? ExportStyle::AsShown : ExportStyle::Numbers);
}

void CMainFrame::SetConnectionText(const QString& text)
{
    m_connText = text;
    const bool centred = text.startsWith(QLatin1Char('\t'));
    m_connLabel->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    m_connLabel->setText(centred ? text.mid(1) : text);
    // The window never gets narrower than the connection text.
    m_connLabel->setFixedWidth(std::max(kConnPaneWidth, m_connLabel->sizeHint().width()));
    FitStatusBar();
}

// The main window takes the status bar's own minimum width, not its layout's: keep the two the
// same whenever a pane or the size grip (shown with the window) changes.
void CMainFrame::FitStatusBar()
{
    if (QLayout* panes = statusBar()->layout())
        panes->activate();
    // Room for "Ready" in pane 0 beside the fixed panes.
    const int ready = statusBar()->fontMetrics().horizontalAdvance(tr("Ready")) + 12;
    statusBar()->setMinimumWidth(statusBar()->minimumSizeHint().width() + ready);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FitStatusBar();
}

QString CMainFrame::ConnectionText() const
{
    return m_connText;
}

void CMainFrame::UpdateCommandState()
{
    // A lost link is still the operator's connection: Stop ends its retries.
    const bool open = g_pPort->IsOpen() || m_keeper->IsLost();
    m_connectAct->setEnabled(!open);
    m_stopAct->setEnabled(open);
}

void CMainFrame::OnConnect()
{
    if (g_pPort->IsOpen() || m_keeper->IsLost())
        return;
    g_LinkHealth.Reset(); // the counters are per connection
    g_LinkHealth.ForgetMisses();
    CCommSetDlg dlg(this, m_ports.extraPorts, m_ports.preselect, m_simulatedPort);
    if (m_runDialog(dlg) == QDialog::Accepted) {
        g_nDeviceAddr = dlg.DeviceAddress();
        if (g_nConnectionKind == 0) { // a network connection leaves the line settings be
            g_nBaudIndex = dlg.BaudIndex();
            g_nDataBits = dlg.DataBits();
            g_nParity = dlg.Parity();
            g_nStopBits = dlg.StopBits();
        }
        RememberConnection(dlg.PortName().toStdString());
        if (g_pPort->IsOpen()) {
            m_connDescription = dlg.Description();
            if (m_form)
                m_form->SetStale(false);
            m_keeper->Keep(CurrentLinkTarget());
            SetConnectionText(
                UiText(FormatConnectedStatus(g_nDeviceAddr, dlg.Description().toStdString())));
        }
    } else {
        // No link test passed: a port the dialog left open would carry every form's requests to
        // an address the operator never confirmed, while pane 1 says "No Connection".
        g_pPort->Close();
        SetConnectionText(UiText(kNoConnectionStatus));
    }
    UpdateCommandState();
}

// The connection that passed its link test is offered again at the next start; the serial
// port is remembered through a network connection and the gateway through a serial one.
void CMainFrame::RememberConnection(const std::string& serialPort)
{
    ConnectionChoice choice = ConnectionMemory::LoadConnection();
    choice.kind = g_nConnectionKind;
    choice.address = g_nDeviceAddr;
    if (g_nConnectionKind == 0) {
        choice.port = serialPort;
        choice.baudIndex = g_nBaudIndex;
    } else {
        choice.host = g_strHost;
        choice.modbusTcpPort = g_nModbusTcpPort;
        choice.rtuTcpPort = g_nRtuTcpPort;
    }
    ConnectionMemory::SaveConnection(choice);
}

void CMainFrame::OnStop()
{
    m_keeper->Forget();
    // The values the form shows are the last ones read: no longer live.
    if (m_form)
        m_form->SetStale(true);
    g_pPort->Close();
    if (!g_pPort->IsOpen())
        SetConnectionText(UiText(kNoConnectionStatus));
    UpdateCommandState();
}

void CMainFrame::OnItemWindow()
{
    const bool show = m_itemBar->isHidden();
    if (show)
        for (CAutoHideBar* side : m_sideBars)
            side->RemoveTab(m_itemBar);
    m_itemBar->setVisible(show);
    m_itemAct->setChecked(show);
}

void CMainFrame::OnNewDocument()
{
    if (m_form)
        m_form->OnInitialUpdate();
}

void CMainFrame::OnNavigationPick(int position)
{
    const int folder = m_outBar->GetSelFolder();
    m_outBar->SetSelItem(position);
    m_viewName = m_outBar->GetItemText(position);
    setWindowTitle(kVersionTitle + QStringLiteral(" - ") + m_viewName);
    if (const int layout = CNavigationTable::LayoutFor(folder, position, g_nMode))
        SwitchForm(layout);
}

bool CMainFrame::OpenItem(const QString& text)
{
    // A view answers to its text in either language, so scripts name it the same whatever
    // language the windows speak.
    const QString shown =
        CNavigationTable::Translate(CNavigationTable::SourceOf(text).toUtf8().constData());
    for (int folder = 0; folder < m_outBar->GetFolderCount(); ++folder) {
        m_outBar->SetSelFolder(folder);
        for (int i = 0; i < m_outBar->GetItemCount(folder); ++i)
            if (m_outBar->GetItemText(i) == text || m_outBar->GetItemText(i) == shown) {
                OnNavigationPick(i);
                return true;
            }
    }
    m_outBar->SetSelFolder(0);
    return false;
}

// A fresh form every time: build it, run its initial update, then drop the old one.
void CMainFrame::SwitchForm(int layoutId)
{
    std::unique_ptr<CFormBase> form = m_navigation.Create(layoutId);
    if (!form)
        return;
    std::unique_ptr<QWidget> old(m_pane->takeWidget());
    m_form = form.get();
    m_pane->setWidget(form.release());
    m_feed->Follow(m_form);
    m_form->OnInitialUpdate();
    m_form->SetStale(m_keeper->IsLost() || (g_pPort->IsOpen() && g_LinkHealth.IsStale()));
    old.reset();
    m_form->show();
    m_exportAct->setEnabled(true);
    m_exportShownAct->setEnabled(true);
}

void CMainFrame::OnBarCloseRequested(CSizingControlBar* bar)
{
    int edge = CAutoHideBar::Left;
    switch (dockWidgetArea(bar)) {
    case Qt::TopDockWidgetArea:
        edge = CAutoHideBar::Top;
        break;
    case Qt::RightDockWidgetArea:
        edge = CAutoHideBar::Right;
        break;
    case Qt::BottomDockWidgetArea:
        edge = CAutoHideBar::Bottom;
        break;
    default:
        break;
    }
    m_sideBars[edge]->AddTab(bar->windowTitle(), bar);
    bar->hide();
}

// The toolbar's and the Item window's context menu: the View menu's own entries, so that the
// menu has no nameless entries for the side bars and stays in step with the View menu.
QMenu* CMainFrame::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(m_toolAct);
    menu->addAction(m_statusAct);
    menu->addAction(m_itemAct);
    menu->addAction(TrafficAction());
    menu->addAction(m_phasorAct);
    menu->addAction(m_trendAct);
    return menu;
}

void CMainFrame::ShowAbout()
{
    CAboutDlg dlg(this);
    dlg.exec();
}
