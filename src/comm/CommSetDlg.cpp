/*
 * Builds the connection dialog from the stored global settings and, on Connect, opens the chosen
 * link and proves it with a register read. OnKindChanged swaps the serial port and baud lists for
 * the host and TCP port edits, which sit in the same rows. OnConnect checks the address first. For
 * a network kind it writes the globals, opens the link through OpenNetwork, points g_pPort and
 * g_pProtocol at the network port and runs LinkTest. For a serial port it keeps the line settings
 * in members and opens the port through OpenPort. The dialog accepts only after LinkTest gets a
 * reply, so the port must be open and g_pPort set before the test runs.
 */
#include "CommSetDlg.h"

#include "CommGlobals.h"
#include "ConnectionTexts.h"
#include "DeviceAddressText.h"
#include "Exchange.h"
#include "PortList.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBox.h"
#include "shell/UiText.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

namespace {

QComboBox* MakeList(QWidget* parent, const QStringList& items, int selected, QRect geometry)
{
    auto* list = new QComboBox(parent);
    list->addItems(items);
    list->setCurrentIndex(selected);
    PlaceComboBox(*list, geometry);
    return list;
}

QLabel* MakeLabel(QWidget* parent, const char* text, QRect geometry)
{
    // The text is translated in CCommSetDlg's context, so the callers mark their strings with
    // QT_TR_NOOP rather than tr.
    auto* label = new QLabel(CCommSetDlg::tr(text), parent);
    label->setGeometry(geometry);
    return label;
}

// A list the operator does not see: the line format stays at the stored settings.
void Conceal(QLabel* label, QComboBox* list)
{
    label->hide();
    list->hide();
    // A hidden list still keeps the index set from the globals, and OnConnect reads it. For
    // example, g_nDataBits 8 gives index 4, and OnConnect reads back 4 + 4 = 8.
    list->setEnabled(false);
}

} // namespace

CCommSetDlg::CCommSetDlg(QWidget* parent, const QStringList& extraPorts, const QString& preselect,
                         const QString& simulated)
    : QDialog(parent)
{
    setWindowTitle(tr("Communication Setting"));
    // The size is given in dialog units and converted to pixels, as are all the rectangles below.
    setFixedSize(DluToPixelsX(203), DluToPixelsY(145));

    QStringList kinds;
    for (const char* k : kConnectionKinds)
        kinds << UiText(k);
    MakeLabel(this, QT_TR_NOOP("Connection"), MapDialogRect(18, 12, 64, 12));
    // g_nConnectionKind indexes kConnectionKinds: 0 is the serial port, 1 is Modbus TCP and 2 is
    // RTU over TCP.
    m_kind = MakeList(this, kinds, g_nConnectionKind, MapDialogRect(85, 10, 95, 60));

    MakeLabel(this, QT_TR_NOOP("Device address"), MapDialogRect(18, 32, 64, 12));
    m_address = new QLineEdit(this);
    // The validator only limits typing to at most five digits; the 1–247 range is enforced at
    // Connect by ReadDeviceAddress.
    m_address->setValidator(new QIntValidator(0, 99999, m_address));
    m_address->setGeometry(MapDialogRect(85, 30, 95, 14));

    // Port list: the system's ports, then the extra ones; the first (or preselected) entry.
    QStringList ports;
    for (const std::string& p : ListSerialPorts())
        ports << QString::fromStdString(p);
    // Extra ports that the system already listed are not added a second time.
    for (const QString& p : extraPorts)
        if (!ports.contains(p))
            ports << p;
    m_portLabel = MakeLabel(this, QT_TR_NOOP("Serial port"), MapDialogRect(18, 52, 64, 12));
    m_port = new QComboBox(this);
    m_port->addItems(ports);
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PlaceComboBox(*m_port, MapDialogRect(85, 50, 95, 60));
    if (!preselect.isEmpty())
        m_port->setCurrentIndex(std::max(0, static_cast<int>(ports.indexOf(preselect))));
    for (int i = 0; i < m_port->count(); ++i) {
        // The bare port path is stored before the entry's text may gain a suffix; PortName reads
        // it back from here.
        m_port->setItemData(i, m_port->itemText(i), Qt::UserRole);
        if (!simulated.isEmpty() && m_port->itemText(i) == simulated)
            m_port->setItemText(i, simulated + QStringLiteral(" (") + tr("simulated meter") +
                                       QStringLiteral(")"));
        // The tooltip repeats the entry's final text, including the simulated-meter suffix.
        m_port->setItemData(i, m_port->itemText(i), Qt::ToolTipRole);
    }

    QStringList bauds;
    for (const char* b : kBaudTexts)
        bauds << QString::fromUtf8(b);
    m_baudLabel = MakeLabel(this, QT_TR_NOOP("Baudrate"), MapDialogRect(18, 72, 64, 12));
    // g_nBaudIndex indexes kBaudTexts, so the stored index selects the rate's text.
    m_baud = MakeList(this, bauds, g_nBaudIndex, MapDialogRect(85, 70, 95, 60));

    // The network kinds: the gateway's host and TCP port in the places of port and rate.
    m_host = new QLineEdit(QString::fromStdString(g_strHost), this);
    // The host edit takes the port list's rectangle, and the TCP port edit below takes the baud
    // list's; OnKindChanged shows only one of each pair.
    m_host->setGeometry(MapDialogRect(85, 50, 95, 14));
    m_host->setPlaceholderText(QStringLiteral("192.168.1.50"));
    m_tcpPort = new QLineEdit(this);
    // As with the address, typing allows 0–99999; CheckNetworkTarget narrows this to 1–65535 at
    // Connect.
    m_tcpPort->setValidator(new QIntValidator(0, 99999, m_tcpPort));
    m_tcpPort->setGeometry(MapDialogRect(85, 70, 95, 14));

    QLabel* dataLabel = MakeLabel(this, QT_TR_NOOP("Databits"), MapDialogRect(18, 80, 64, 12));
    // The list holds 4 to 8 data bits, so a list index is the bit count minus 4.
    m_dataBits =
        MakeList(this, {"4", "5", "6", "7", "8"}, g_nDataBits - 4, MapDialogRect(85, 78, 95, 60));
    QLabel* parityLabel = MakeLabel(this, QT_TR_NOOP("Parity"), MapDialogRect(18, 80, 64, 12));
    m_parity = MakeList(this, {"N", "O", "E"}, g_nParity, MapDialogRect(85, 78, 95, 60));
    QLabel* stopLabel = MakeLabel(this, QT_TR_NOOP("Stopbits"), MapDialogRect(18, 80, 64, 12));
    m_stopBits = MakeList(this, {"1", "1.5", "2"}, g_nStopBits, MapDialogRect(85, 78, 95, 60));
    Conceal(dataLabel, m_dataBits);
    Conceal(parityLabel, m_parity);
    Conceal(stopLabel, m_stopBits);

    m_address->setText(QString::number(g_nDeviceAddr));

    m_connect = new QPushButton(tr("Connect"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_connect->setGeometry(MapDialogRect(40, 112, 55, 16));
    m_cancel->setGeometry(MapDialogRect(110, 112, 55, 16));
    m_connect->setDefault(true);
    // Called directly so the first view matches the initial kind; the signal is connected only
    // afterwards.
    OnKindChanged(m_kind->currentIndex());
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CCommSetDlg::OnKindChanged);
    connect(m_connect, &QPushButton::clicked, this, &CCommSetDlg::OnConnect);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Tab walks the rows top to bottom, then the buttons; the first row has the focus.
    QWidget* order[] = {m_kind, m_address, m_port, m_host, m_baud, m_tcpPort, m_connect, m_cancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_kind->setFocus(Qt::OtherFocusReason);
}

QString CCommSetDlg::PortName() const
{
    // An entry a caller added by its text alone is named by that text.
    const QVariant path = m_port->currentData(Qt::UserRole);
    // An empty list has no current item, so the variant is invalid and the empty current text is
    // returned; OnConnect stops on that empty name.
    return path.isValid() ? path.toString() : m_port->currentText();
}

void CCommSetDlg::OnKindChanged(int kind)
{
    // Index 0 is the serial port; any other index is a network kind.
    const bool network = kind != 0;
    m_portLabel->setText(network ? tr("Host") : tr("Serial port"));
    m_baudLabel->setText(network ? tr("TCP port") : tr("Baudrate"));
    m_port->setVisible(!network);
    m_baud->setVisible(!network);
    m_host->setVisible(network);
    m_tcpPort->setVisible(network);
    if (network)
        m_tcpPort->setText(QString::number(kind == 1 ? g_nModbusTcpPort : g_nRtuTcpPort));
    // With no port to open there is nothing to connect to.
    m_connect->setEnabled(network || m_port->count() > 0);
}

void CCommSetDlg::OnConnect()
{
    int address = 0;
    // The address is checked for both kinds. A refusal leaves the dialog open with nothing
    // changed.
    if (const auto refusal = ReadDeviceAddress(m_address->text().toStdString(), &address)) {
        ShowMessageBox(this, UiText(*refusal), tr("Warning"), MsgIcon::Exclamation);
        return;
    }
    const int kind = m_kind->currentIndex();
    if (kind != 0) {
        const std::string host = m_host->text().trimmed().toStdString();
        unsigned tcpPort = 0;
        if (const auto refusal =
                CheckNetworkTarget(host, m_tcpPort->text().toStdString(), &tcpPort)) {
            ShowMessageBox(this, UiText(*refusal), tr("Warning"), MsgIcon::Exclamation);
            return;
        }
        // The globals are written before the link is opened, so a failed connection still keeps
        // the typed host and port.
        m_nDeviceAddr = address;
        g_nConnectionKind = kind;
        g_strHost = host;
        (kind == 1 ? g_nModbusTcpPort : g_nRtuTcpPort) = tcpPort;
        if (!OpenNetwork(host, tcpPort))
            return;
        // The active protocol and port are switched only after a successful open.
        g_pProtocol = &g_Protocol;
        g_pPort = &g_NetworkPort;
        m_strDescription =
            QString::fromStdString(FormatNetworkDescription(host, tcpPort, kConnectionKinds[kind]));
        // Only a link test that gets a reply accepts the dialog. On Cancel the dialog stays open,
        // and the opened link stays in g_pPort.
        if (LinkTest(address))
            accept();
        return;
    }
    // The serial kind is stored even if no port is then opened.
    g_nConnectionKind = 0;
    const QString port = PortName();
    // With no port listed there is nothing to open (the button is disabled then).
    if (port.isEmpty())
        return;
    const QString baudText = m_baud->currentText();
    m_nDeviceAddr = address;
    m_nBaudIndex = m_baud->currentIndex();
    // This reverses the constructor's mapping of bits − 4.
    m_nDataBits = m_dataBits->currentIndex() + 4;
    m_nParity = m_parity->currentIndex();
    m_nStopBits = m_stopBits->currentIndex();

    // OpenPort reads the line format from the members just set, so they must be assigned first.
    if (!OpenPort(port, baudText))
        return;
    g_pProtocol = &g_Protocol;
    g_pPort = &g_SerialPort;
    m_strDescription =
        QString::fromStdString(FormatPortDescription(port.toStdString(), baudText.toStdString()));
    if (LinkTest(address))
        accept();
}

// Closes whatever port was open, then opens the chosen one; Retry tries again.
bool CCommSetDlg::OpenPort(const QString& port, const QString& baudText)
{
    for (;;) {
        // Closes whichever port g_pPort points to, serial or network, before the serial port is
        // reopened.
        g_pPort->Close();
        // The baud text is a plain number such as "9600", and atoi reads it as 9600.
        const unsigned baud = static_cast<unsigned>(std::atoi(baudText.toUtf8().constData()));
        if (g_SerialPort.Open(port.toStdString(), baud, m_nDataBits, m_nParity, m_nStopBits))
            return true;
        MessageRecord box;
        box.text = UiText(FormatOpenFailure(port.toStdString()));
        box.caption = tr("Warning");
        box.detail = UiText(DescribeOpenError(g_SerialPort.LastError()));
        box.icon = MsgIcon::Exclamation;
        box.buttons = MsgButtons::RetryCancel;
        // Any answer but Retry, Cancel included, gives up and returns false.
        if (ShowMessageBox(this, box) != MsgResult::Retry)
            return false;
    }
}

bool CCommSetDlg::OpenNetwork(const std::string& host, unsigned port)
{
    // Kind 1 gets Modbus TCP framing; any other kind reaching here gets RTU over TCP.
    const auto framing = m_kind->currentIndex() == 1 ? NetworkPort::Framing::ModbusTcp
                                                     : NetworkPort::Framing::RtuOverTcp;
    for (;;) {
        g_pPort->Close();
        if (g_NetworkPort.Open(host, port, framing))
            return true;
        MessageRecord box;
        box.text = UiText(FormatConnectFailure(host, port));
        box.caption = tr("Warning");
        box.detail = UiText(g_NetworkPort.LastReason());
        box.icon = MsgIcon::Exclamation;
        box.buttons = MsgButtons::RetryCancel;
        if (ShowMessageBox(this, box) != MsgResult::Retry)
            return false;
    }
}

// Reads 10 registers from address 0 at the typed address; Retry sends again.
bool CCommSetDlg::LinkTest(int address)
{
    for (;;) {
        int regs[kMaxReadRegs];
        // Behind a gateway the reply takes the network's time too: wait for its reply window.
        const int waitMs =
            g_pPort == &g_NetworkPort ? g_NetworkPort.ReplyTimeoutMs() : kLinkTestWaitMs;
        // The typed address is used, not g_nDeviceAddr. ExchangeReadRegsAt sleeps waitMs and then
        // reads once, so 200 ms is allowed on a serial line.
        if (ExchangeReadRegsAt(address, kLinkTestStart, kLinkTestCount, waitMs, regs, kMaxReadRegs))
            return true;
        if (ShowMessageBox(this, tr("Communication failed!"), tr("Warning"), MsgIcon::Exclamation,
                           MsgButtons::RetryCancel) != MsgResult::Retry)
            return false;
    }
}
