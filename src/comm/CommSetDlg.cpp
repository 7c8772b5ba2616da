#include "CommSetDlg.h"

#include "CommGlobals.h"
#include "ConnectionTexts.h"
#include "Exchange.h"
#include "PortList.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBox.h"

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
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(geometry);
    return label;
}

// A list the operator does not see: the line format stays at the stored settings.
void Conceal(QLabel* label, QComboBox* list)
{
    label->hide();
    list->hide();
    list->setEnabled(false);
}

} // namespace

CCommSetDlg::CCommSetDlg(QWidget* parent, const QStringList& extraPorts, const QString& preselect)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Communication Setting"));
    setFixedSize(DluToPixelsX(203), DluToPixelsY(145));

    MakeLabel(this, "Device address", MapDialogRect(18, 20, 64, 12));
    m_address = new QLineEdit(this);
    m_address->setValidator(new QIntValidator(0, 99999, m_address));
    m_address->setGeometry(MapDialogRect(85, 18, 95, 14));

    // Port list: the system's ports, then the extra ones; the first (or preselected) entry.
    QStringList ports;
    for (const std::string& p : ListSerialPorts())
        ports << QString::fromStdString(p);
    for (const QString& p : extraPorts)
        if (!ports.contains(p))
            ports << p;
    MakeLabel(this, "Serial port", MapDialogRect(18, 40, 64, 12));
    m_port = new QComboBox(this);
    m_port->addItems(ports);
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PlaceComboBox(*m_port, MapDialogRect(85, 38, 95, 60));
    if (!preselect.isEmpty())
        m_port->setCurrentIndex(std::max(0, static_cast<int>(ports.indexOf(preselect))));
    for (int i = 0; i < m_port->count(); ++i)
        m_port->setItemData(i, m_port->itemText(i), Qt::ToolTipRole);

    QStringList bauds;
    for (const char* b : kBaudTexts)
        bauds << QString::fromUtf8(b);
    MakeLabel(this, "Baudrate", MapDialogRect(18, 60, 64, 12));
    m_baud = MakeList(this, bauds, g_nBaudIndex, MapDialogRect(85, 58, 95, 60));

    QLabel* dataLabel = MakeLabel(this, "Databits", MapDialogRect(18, 80, 64, 12));
    m_dataBits =
        MakeList(this, {"4", "5", "6", "7", "8"}, g_nDataBits - 4, MapDialogRect(85, 78, 95, 60));
    QLabel* parityLabel = MakeLabel(this, "Parity", MapDialogRect(18, 80, 64, 12));
    m_parity = MakeList(this, {"N", "O", "E"}, g_nParity, MapDialogRect(85, 78, 95, 60));
    QLabel* stopLabel = MakeLabel(this, "Stopbits", MapDialogRect(18, 80, 64, 12));
    m_stopBits = MakeList(this, {"1", "1.5", "2"}, g_nStopBits, MapDialogRect(85, 78, 95, 60));
    Conceal(dataLabel, m_dataBits);
    Conceal(parityLabel, m_parity);
    Conceal(stopLabel, m_stopBits);

    m_address->setText(QString::number(g_nDeviceAddr));

    m_connect = new QPushButton(QStringLiteral("Connect"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_connect->setGeometry(MapDialogRect(40, 112, 55, 16));
    m_cancel->setGeometry(MapDialogRect(110, 112, 55, 16));
    m_connect->setDefault(true);
    // With no port to open there is nothing to connect to.
    m_connect->setEnabled(m_port->count() > 0);
    connect(m_connect, &QPushButton::clicked, this, &CCommSetDlg::OnConnect);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CCommSetDlg::OnConnect()
{
    const int address = m_address->text().toInt();
    if (const auto refusal = CheckDeviceAddress(address)) {
        ShowMessageBox(this, QString::fromStdString(*refusal), QStringLiteral("Warning"),
                       MsgIcon::Exclamation);
        return;
    }
    const QString port = m_port->currentText();
    // With no port listed there is nothing to open (the button is disabled then).
    if (port.isEmpty())
        return;
    const QString baudText = m_baud->currentText();
    m_nDeviceAddr = address;
    m_nBaudIndex = m_baud->currentIndex();
    m_nDataBits = m_dataBits->currentIndex() + 4;
    m_nParity = m_parity->currentIndex();
    m_nStopBits = m_stopBits->currentIndex();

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
        g_pPort->Close();
        const unsigned baud = static_cast<unsigned>(std::atoi(baudText.toUtf8().constData()));
        if (g_SerialPort.Open(port.toStdString(), baud, m_nDataBits, m_nParity, m_nStopBits))
            return true;
        MessageRecord box;
        box.text = QString::fromStdString(FormatOpenFailure(port.toStdString()));
        box.caption = QStringLiteral("Warning");
        box.detail = QString::fromStdString(DescribeOpenError(g_SerialPort.LastError()));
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
        if (ExchangeReadRegsAt(address, kLinkTestStart, kLinkTestCount, kLinkTestWaitMs, regs,
                               kMaxReadRegs))
            return true;
        if (ShowMessageBox(this, QStringLiteral("Communication failed!"), QStringLiteral("Warning"),
                           MsgIcon::Exclamation, MsgButtons::RetryCancel) != MsgResult::Retry)
            return false;
    }
}
