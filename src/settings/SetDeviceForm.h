#pragma once

#include "shell/FormBase.h"

#include <vector>

class CGridCtrl;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

// "设备设置", the factory form of the meter's device settings, in three groups, each with an
// "上传" button (read the meter into the form) and a "下设" button (write the form to it):
//
//   系统配置   the current class (combo box "5A", "1A") and the relay option (check box)
//   写电度     presets for the four energy counters, in a grid beside the counters
//   仪表信息   serial number, software and hardware version, in a grid; only the serial
//              number is written
//
// No timer and nothing read at open: all traffic happens in the button handlers, blocking.
// A read that gets no valid reply says "无法读取仪表数据!" and leaves the controls as they
// were. Every write but the energy presets carries the key word; each is followed by 300 ms
// and the group's read-back. A system-configuration or serial-number write that the read-back
// does not show says "写入失败!". The two restore buttons are created hidden and disabled.
class CSetDeviceForm : public CFormBase
{
    Q_OBJECT
public:
    // The buttons, by their control ids.
    enum ButtonId
    {
        kReadConfig = 1049,
        kWriteConfig = 1050,
        kReadEnergy = 1051,
        kWriteEnergy = 1052,
        kReadMeterInfo = 1057,
        kWriteSerial = 1058,
        kRestoreDefaultCoef = 1056,
        kRestoreUserParams = 1004,
    };

    explicit CSetDeviceForm(QWidget* parent = nullptr);

    // Builds the controls and both grids (again from scratch when run again). No meter traffic.
    void OnInitialUpdate() override;

    void OnReadConfig();
    void OnWriteConfig();
    void OnReadEnergy();
    void OnWriteEnergy();
    void OnReadMeterInfo();
    void OnWriteSerial();
    void OnRestoreDefaultCoef();
    void OnRestoreUserParams();

    QComboBox* CurrentClassCombo() const { return m_currentClass; }
    QCheckBox* RelayCheck() const { return m_relayCheck; }
    int RelayFlag() const { return m_relay; }
    CGridCtrl* EnergyGrid() const { return m_energyGrid; }
    CGridCtrl* InfoGrid() const { return m_infoGrid; }
    QPushButton* Button(ButtonId id) const;

private:
    struct IdButton
    {
        ButtonId id;
        QPushButton* button; // child widget
    };

    void BuildControls();
    QPushButton* AddButton(ButtonId id, const char* text, void (CSetDeviceForm::*handler)());
    // Reads the system configuration into the controls; false after the failure message.
    bool ReadConfig(std::vector<int>& regs);
    // The three reads of the information group; stops at the first failure with its message.
    // Returns the serial-number registers, empty when that read failed.
    std::vector<int> ReadMeterInfo();
    void RestoreCommand(int reg);

    QWidget* m_page = nullptr;           // child widget holding every control
    QComboBox* m_currentClass = nullptr; // on m_page
    QCheckBox* m_relayCheck = nullptr;   // on m_page
    int m_relay = 0;                     // relay flag, exchanged with m_relayCheck
    CGridCtrl* m_infoGrid = nullptr;     // on m_page
    CGridCtrl* m_energyGrid = nullptr;   // on m_page
    std::vector<IdButton> m_buttons;
};
