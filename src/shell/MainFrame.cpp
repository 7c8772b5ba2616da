#include "MainFrame.h"

#include "AboutDlg.h"
#include "ConnectionMemory.h"
#include "LinkKeeper.h"
#include "MessageBox.h"
#include "OperatingMode.h"
#include "TrafficDock.h"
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
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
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
    resize(900, 750);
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
    setCentralWidget(m_pane);
    UpdateCommandState();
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
    m_connLabel = MakePane(bar, kConnPaneWidth);
    bar->addPermanentWidget(m_connLabel, 6);
    m_countersPane = MakePane(bar, 20);
    m_countersPane->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(m_countersPane, 1);
    bar->addPermanentWidget(MakePane(bar, 20), 1);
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
    for (const QString& file : NavigationIconFiles()) {
        large.emplace_back(file);
        small.emplace_back(file);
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
}

// The keeper of the link hears every exchange; the traffic monitor (hidden at first) shows the
// line; the counter pane and the forms' stale look follow the keeper.
void CMainFrame::CreateLinkHealth()
{
    m_keeper = new CLinkKeeper(this);
    m_traffic = new CTrafficDock(m_keeper, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_traffic);
    m_traffic->hide();
    QAction* trafficAct = m_traffic->toggleViewAction();
    trafficAct->setText(tr("Traffic(&R)"));
    trafficAct->setStatusTip(tr("Show or hide the traffic monitor"));
    m_viewMenu->addAction(trafficAct);

    const auto showCounters = [this] {
        m_countersPane->setText(QString::fromStdString(FormatCounterPane(g_LinkHealth.Counters())));
        m_countersPane->setMinimumWidth(m_countersPane->sizeHint().width());
    };
    connect(m_keeper, &CLinkKeeper::countersChanged, this, showCounters);
    showCounters();
    connect(m_keeper, &CLinkKeeper::lost, this, &CMainFrame::OnLinkLost);
    connect(m_keeper, &CLinkKeeper::restored, this, &CMainFrame::OnLinkRestored);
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

QAction* CMainFrame::TrafficAction() const
{
    return m_traffic->toggleViewAction();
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
    m_phasorDock = new CPhasorDock(this);
    m_trendDock = new CTrendDock(this);
    addDockWidget(Qt::RightDockWidgetArea, m_phasorDock);
    addDockWidget(Qt::BottomDockWidgetArea, m_trendDock);
    for (QDockWidget* dock :
         {static_cast<QDockWidget*>(m_phasorDock), static_cast<QDockWidget*>(m_trendDock)}) {
        dock->hide();
        m_viewMenu->addAction(dock->toggleViewAction());
    }
    connect(m_feed, &CMeasureFeed::reading, m_phasorDock, &CPhasorDock::OnReading);
    connect(m_feed, &CMeasureFeed::reading, m_trendDock, &CTrendDock::OnReading);
    connect(m_feed, &CMeasureFeed::liveChanged, m_phasorDock, &CPhasorDock::SetLive);
    connect(m_feed, &CMeasureFeed::liveChanged, m_trendDock, &CTrendDock::SetLive);

    m_viewMenu->addSeparator();
    m_exportAct = m_viewMenu->addAction(tr("Export view as CSV..."));
    m_exportAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_exportAct->setStatusTip(tr("Save what the current view's table shows"));
    m_exportAct->setEnabled(false);
    connect(m_exportAct, &QAction::triggered, this, &CMainFrame::OnExportView);
}

void CMainFrame::OnExportView()
{
    if (m_form)
        ExportViewAsCsv(this, m_form, m_viewName);
}

void CMainFrame::SetConnectionText(const QString& text)
{
    m_connText = text;
    const bool centred = text.startsWith(QLatin1Char('\t'));
    m_connLabel->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    m_connLabel->setText(centred ? text.mid(1) : text);
    // The window never gets narrower than the connection text.
    m_connLabel->setMinimumWidth(std::max(kConnPaneWidth, m_connLabel->sizeHint().width()));
    FitStatusBar();
}

// The main window takes the status bar's own minimum width, not its layout's: keep the two the
// same whenever a pane or the size grip (shown with the window) changes.
void CMainFrame::FitStatusBar()
{
    if (QLayout* panes = statusBar()->layout())
        panes->activate();
    statusBar()->setMinimumWidth(statusBar()->minimumSizeHint().width());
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
    CCommSetDlg dlg(this, m_ports.extraPorts, m_ports.preselect);
    if (m_runDialog(dlg) == QDialog::Accepted) {
        g_nDeviceAddr = dlg.DeviceAddress();
        if (g_nConnectionKind == 0) { // a network connection leaves the line settings be
            g_nBaudIndex = dlg.BaudIndex();
            g_nDataBits = dlg.DataBits();
            g_nParity = dlg.Parity();
            g_nStopBits = dlg.StopBits();
        }
        RememberConnection(dlg.PortList()->currentText().toStdString());
        if (g_pPort->IsOpen()) {
            m_connDescription = dlg.Description();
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
    if (m_form)
        m_form->SetStale(false);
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
    m_form->SetStale(m_keeper->IsLost());
    old.reset();
    m_form->show();
    m_exportAct->setEnabled(true);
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
    menu->addAction(m_phasorDock->toggleViewAction());
    menu->addAction(m_trendDock->toggleViewAction());
    return menu;
}

void CMainFrame::ShowAbout()
{
    CAboutDlg dlg(this);
    dlg.exec();
}
