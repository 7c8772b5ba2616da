#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Communication Setting": the operator picks address, port and rate; Connect opens the port
// and proves with a link test (10 registers from address 0) that a meter answers. The line
// format lists (data bits, parity, stop bits) exist but stay hidden and disabled.
class CCommSetDlg : public QDialog
{
    Q_OBJECT
public:
    // extraPorts are offered after the system's ports (the built-in simulator, --port PATH);
    // preselect names the port selected when the dialog opens (else the first).
    explicit CCommSetDlg(QWidget* parent = nullptr, const QStringList& extraPorts = {},
                         const QString& preselect = {});

    // The values of a dialog that ended with Connect.
    int DeviceAddress() const { return m_nDeviceAddr; }
    int BaudIndex() const { return m_nBaudIndex; }
    int DataBits() const { return m_nDataBits; }
    int Parity() const { return m_nParity; }
    int StopBits() const { return m_nStopBits; }
    QString Description() const { return m_strDescription; }

    QLineEdit* AddressEdit() const { return m_address; }
    QComboBox* PortList() const { return m_port; }
    QComboBox* BaudList() const { return m_baud; }
    QPushButton* ConnectButton() const { return m_connect; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The Connect button.
    void OnConnect();

private:
    bool OpenPort(const QString& port, const QString& baudText);
    bool LinkTest(int address);

    QLineEdit* m_address;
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
