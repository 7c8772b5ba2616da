#pragma once

#include "NavigationTable.h"
#include "comm/LinkHealth.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>

class CAutoHideBar;
class CCommSetDlg;
class CMeasureFeed;
class CPhasorDock;
class CTrendDock;
class CGfxOutBarCtrl;
class CLinkKeeper;
class CTrafficDock;
class CTrafficModel;
class QDockWidget;
class CSizingControlBar;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;

// Where the connection dialog's extra ports come from (the built-in simulator, --port PATH).
struct PortChoices
{
    QStringList extraPorts;
    QString preselect;
};

// The main window: menu, toolbar, status bar, the Item window with the navigation bar, the
// side bars, and the one active form. It only wires these together.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    CMainFrame(const CNavigationTable& navigation, PortChoices ports, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Runs the connection dialog modally; tests replace it to drive the dialog.
    using DialogRunner = std::function<int(CCommSetDlg&)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    // The built-in simulator's port: the connection dialog names it so.
    void SetSimulatedPort(const QString& port) { m_simulatedPort = port; }

    // Commands.
    void OnConnect();
    void OnStop();
    void OnItemWindow();
    void OnNewDocument();
    void OnNavigationPick(int position);
    // Opens the item with this text (in any folder); false when there is none.
    bool OpenItem(const QString& text);
    void OnBarCloseRequested(CSizingControlBar* bar);

    // What tests and the operator look at.
    QString ConnectionText() const; // pane 1, with its leading tab when centred
    CFormBase* ActiveForm() const { return m_form; }
    CGfxOutBarCtrl* OutBar() const { return m_outBar; }
    CSizingControlBar* ItemBar() const { return m_itemBar; }
    CAutoHideBar* SideBar(int edge) const { return m_sideBars[edge]; }
    QAction* ConnectAction() const { return m_connectAct; }
    QAction* StopAction() const { return m_stopAct; }
    QAction* ItemWindowAction() const { return m_itemAct; }
    QMenu* GoMenu() const { return m_goMenu; }
    // Link health: the traffic monitor, the counter pane, the keeper of a lost link. The docks
    // are made when first shown (or asked for); their View menu entries exist from the start.
    CTrafficDock* TrafficDock();
    CTrafficModel* TrafficModel() const { return m_trafficModel; }
    QAction* TrafficAction() const { return m_trafficAct; }
    CLinkKeeper* LinkKeeper() const { return m_keeper; }
    QString CountersText() const; // the counter pane
    void ShowCounters(const LinkCounters& counters);

    // The docks fed by the real-time view, and export of the current view.
    // Bare numbers with the units in the headers, or (asShown) the view's texts.
    void OnExportView(bool asShown = false);
    CPhasorDock* PhasorDock();
    CTrendDock* TrendDock();
    QAction* PhasorAction() const { return m_phasorAct; }
    QAction* TrendAction() const { return m_trendAct; }
    QAction* ExportAction() const { return m_exportAct; }

private:
    void RememberConnection(const std::string& serialPort);
    void CreateActions();
    void CreateMenus();
    void CreateLanguageMenu(QMenu* menu);
    void CreateToolBar();
    void CreateStatusBar();
    void CreateItemWindow();
    void CreateGoMenu();
    void CreateLinkHealth();
    void OnLinkLost();
    void OnLinkRestored();
    void OnLinkStale();
    void OnLinkFresh();
    void CreateDocks();
    QAction* AddDockAction(const QString& text, const QString& tip,
                           const std::function<QDockWidget*()>& dock);
    void AddDock(QDockWidget* dock, Qt::DockWidgetArea area, QAction* action);
    void SetConnectionText(const QString& text);
    void SwitchForm(int layoutId);
    void UpdateCommandState();
    void ShowAbout();
    void FitStatusBar();
    void FitToScreen();
    QMenu* createPopupMenu() override;
    void showEvent(QShowEvent* event) override;

    const CNavigationTable& m_navigation;
    PortChoices m_ports;
    QString m_simulatedPort;
    DialogRunner m_runDialog;

    QAction* m_connectAct = nullptr;
    QAction* m_stopAct = nullptr;
    QAction* m_toolAct = nullptr;
    QAction* m_statusAct = nullptr;
    QAction* m_itemAct = nullptr;
    QAction* m_aboutAct = nullptr;
    QAction* m_newAct = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_goMenu = nullptr;

    QLabel* m_connLabel = nullptr;
    QString m_connText;
    QString m_connDescription; // "port 9600bps " of the connection made
    QLabel* m_countersPane = nullptr;
    CLinkKeeper* m_keeper = nullptr;
    CTrafficModel* m_trafficModel = nullptr;
    CTrafficDock* m_traffic = nullptr;
    QAction* m_trafficAct = nullptr;
    CSizingControlBar* m_itemBar = nullptr;
    CGfxOutBarCtrl* m_outBar = nullptr;
    std::array<CAutoHideBar*, 4> m_sideBars{};
    QScrollArea* m_pane = nullptr;
    CFormBase* m_form = nullptr; // owned by m_pane
    QString m_viewName;          // the navigation item of the form shown

    CMeasureFeed* m_feed = nullptr;
    CPhasorDock* m_phasorDock = nullptr;
    CTrendDock* m_trendDock = nullptr;
    QAction* m_phasorAct = nullptr;
    QAction* m_trendAct = nullptr;
    QAction* m_exportAct = nullptr;
    QAction* m_exportShownAct = nullptr;
};
