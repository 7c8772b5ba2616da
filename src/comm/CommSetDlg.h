#pragma once

#include <QDialog>
#include <QStringList>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Communication Setting": the operator picks the connection (serial port, Modbus TCP, RTU over
// TCP), address, and port and rate or host and TCP port; Connect opens the link and proves with
// a link test (10 registers from address 0) that a meter answers. The line format lists (data
// bits, parity, stop bits) exist but stay hidden and disabled.
class CCommSetDlg : public QDialog
{
    Q_OBJECT
public:
    // extraPorts are offered after the system's ports (the built-in simulator, --port PATH);
    // preselect names the port selected when the dialog opens (else the first); the list
    // names the port `simulated` as the simulated meter's.
    explicit CCommSetDlg(QWidget* parent = nullptr, const QStringList& extraPorts = {},
                         const QString& preselect = {}, const QString& simulated = {});

    // The values of a dialog that ended with Connect.
    int DeviceAddress() const { return m_nDeviceAddr; }
    int BaudIndex() const { return m_nBaudIndex; }
    int DataBits() const { return m_nDataBits; }
    int Parity() const { return m_nParity; }
    int StopBits() const { return m_nStopBits; }
    QString Description() const { return m_strDescription; }

    QLineEdit* AddressEdit() const { return m_address; }
    QComboBox* ConnectionList() const { return m_kind; }
    QLineEdit* HostEdit() const { return m_host; }
    QLineEdit* TcpPortEdit() const { return m_tcpPort; }
    QComboBox* PortList() const { return m_port; }
    // The path of the port chosen in the list (its entry may say more than the path).
    QString PortName() const;
    QComboBox* BaudList() const { return m_baud; }
    QPushButton* ConnectButton() const { return m_connect; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The Connect button.
    void OnConnect();

private:
    bool OpenPort(const QString& port, const QString& baudText);
    bool OpenNetwork(const std::string& host, unsigned port);
    bool LinkTest(int address);
    // Shows port and rate, or host and TCP port, for the connection kind chosen.
    void OnKindChanged(int kind);

    QComboBox* m_kind;
    QLineEdit* m_address;
    QLabel* m_portLabel;
    QLabel* m_baudLabel;
    QLineEdit* m_host;
    QLineEdit* m_tcpPort;
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_dataBits;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QPushButton* m_connect;
    QPushButton* m_cancel;

    int m_nDeviceAddr = 1;
    int m_nBaudIndex = 2;
    int m_nDataBits = 8;
    int m_nParity = 0;
    int m_nStopBits = 0;
    QString m_strDescription;
};
