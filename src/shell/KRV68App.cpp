#include "KRV68App.h"

#include "ConnectionMemory.h"
#include "MainFrame.h"
#include "ModeDlg.h"
#include "OperatingMode.h"
#include "ProgramFont.h"
#include "UiLanguage.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

CKRV68App::CKRV68App() = default;

// The simulator outlives the frame: it is destroyed after the application ends.
CKRV68App::~CKRV68App() = default;

int CKRV68App::Run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KRV68"));
    QApplication::setApplicationName(QStringLiteral("KRV68"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.1"));
    ApplyProgramFont();
    if (!InstallLanguage(RememberedLanguage()))
        std::fprintf(stderr, "krv68: some translations are missing; texts may show untranslated\n");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configuration and monitoring tool for the KRV68 power meter."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"), QStringLiteral("Serve a simulated KRV68 and offer its port."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Offer and preselect the serial port PATH."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption selectMode(
        QStringLiteral("select-mode"),
        QStringLiteral("Choose customer or internal (password) mode at start-up."));
    const QCommandLineOption autoConnect(
        QStringLiteral("connect"),
        QStringLiteral("Connect at start-up to the port given with --port or --simulate "
                       "(address 1, 9600 baud)."));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Open the view named TEXT (for example Energy)."),
                                  QStringLiteral("TEXT"));
    QList<QCommandLineOption> options;
    if (CBuiltInMeter::Available())
        options << simulate;
    options << port << selectMode << autoConnect << open;
    parser.addOptions(options);
    parser.process(app);

    PortChoices ports;
    QString simulatedPort;
    ConnectionChoice served; // the simulated meter's connection when it is not a serial port
    if (CBuiltInMeter::Available() && parser.isSet(simulate)) {
        if (!m_meter.Start(&served)) {
            std::fprintf(stderr, "krv68: cannot start the simulated meter\n");
            return 1;
        }
        if (served.kind == 0) {
            ports.extraPorts << QString::fromStdString(served.port);
            ports.preselect = ports.extraPorts.last();
            simulatedPort = ports.preselect;
        }
    }
    if (parser.isSet(port)) {
        ports.extraPorts << parser.value(port);
        ports.preselect = parser.value(port);
    }

    if (parser.isSet(selectMode)) {
        CModeDlg dlg;
        if (dlg.exec() != QDialog::Accepted)
            return 0;
        // Accepted with the internal choice only after a good password.
        g_nMode = g_nModeChoice;
    }

    // The last connection is offered again; a port named on the command line comes first.
    // --connect keeps its own address and rate.
    // A port named on the command line is a serial connection; otherwise the remembered kind
    // (serial port or gateway) is offered again.
    const ConnectionChoice last = ConnectionMemory::LoadConnection();
    if (!parser.isSet(autoConnect)) {
        g_nDeviceAddr = last.address;
        g_nBaudIndex = last.baudIndex;
    }
    g_strHost = last.host;
    g_nModbusTcpPort = last.modbusTcpPort;
    g_nRtuTcpPort = last.rtuTcpPort;
    g_nConnectionKind = ports.preselect.isEmpty() ? last.kind : 0;
    if (served.kind != 0 && !parser.isSet(port)) {
        g_nConnectionKind = served.kind;
        g_strHost = served.host;
        g_nRtuTcpPort = served.rtuTcpPort;
    }
    if (ports.preselect.isEmpty())
        ports.preselect = QString::fromStdString(last.port);

    CNavigationTable navigation;
    RegisterForms(navigation);
    CMainFrame frame(navigation, ports);
    frame.SetSimulatedPort(simulatedPort);
    frame.restoreGeometry(ConnectionMemory::LoadGeometry());
    frame.show();
    // Only a port the operator named is connected to at start-up: never the first one the
    // system happens to list.
    if (parser.isSet(autoConnect) && g_nConnectionKind == 0 && ports.preselect.isEmpty()) {
        std::fprintf(stderr, "krv68: --connect needs --port PATH or --simulate; not connecting\n");
    } else if (parser.isSet(autoConnect)) {
        frame.SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame.OnConnect();
        frame.SetDialogRunner([](CCommSetDlg& dlg) { return dlg.exec(); });
    }
    if (parser.isSet(open) && !frame.OpenItem(parser.value(open)))
        std::fprintf(stderr, "krv68: no view named %s\n", qPrintable(parser.value(open)));
    const int code = QApplication::exec();
    ConnectionMemory::SaveGeometry(frame.saveGeometry());
    return code;
}
