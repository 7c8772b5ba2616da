#pragma once

#include "settings/PhaseAdjustCodec.h"
#include "settings/RelayCodec.h"
#include "settings/SystemInfoCodec.h"
#include "shell/FormBase.h"

#include <vector>

class CGridCtrl;
class QGroupBox;
class QPushButton;

// "Device parameter": the meter's basic configuration in three groups, each a grid with an
// "Initial value" column (what the meter holds, filled by Read) and a "Setting value" column
// (what the operator edits), and a Read and a Set button:
//
//   System info   registers 200-205: CT ratio, wiring mode, device address, baud rate
//   Relay         registers 212-215: mode and return time of the two relays
//   Phase Adjust  registers 209-211: the current input paired with each voltage input
//
// No timer and no traffic of its own: everything happens in the button handlers, blocking.
// Read waits 400 ms for the reply; Set refuses bad settings before anything is sent, writes
// the whole block, waits 300 ms and reads it back.
//
// Registers 203 and 204 lie inside the system-info block but are not shown: Set writes them
// with the values of the last successful read of the block in this form, and reads the block
// first when there was none (a failed read stops the Set with "Communication failed!").
class CSetParmForm : public CFormBase
{
    Q_OBJECT
public:
    enum Group
    {
        kSystemInfo,
        kRelay,
        kPhaseAdjust,
        kGroupCount
    };

    explicit CSetParmForm(QWidget* parent = nullptr);

    // Builds the three grids with their defaults (again from scratch when run again).
    void OnInitialUpdate() override;

    void OnReadSystemInfo();
    void OnSetSystemInfo();
    void OnReadRelay();
    void OnSetRelay();
    void OnReadPhaseAdjust();
    void OnSetPhaseAdjust();

    CGridCtrl* Grid(Group group) const;
    QPushButton* ReadButton(Group group) const;
    QPushButton* SetButton(Group group) const;

private:
    struct Controls
    {
        QGroupBox* box = nullptr;    // child widget
        CGridCtrl* grid = nullptr;   // child widget
        QPushButton* read = nullptr; // child widget
        QPushButton* set = nullptr;  // child widget
    };

    void BuildGroup(Group group);
    const SettingBlock& Block(Group group) const;
    // Reads the group's block into its "Initial value" column; false when no valid reply came
    // (the column is left as it was). A good system-info read is kept for registers 203, 204.
    bool ReadGroup(Group group);
    // Read with "Communication failed!" on failure.
    void ReadGroupOrWarn(Group group);
    // Validates the setting cells; writes and reads back, or shows the refusal.
    void SetGroup(Group group);
    // After a system-info write that the read-back did not confirm.
    void ReportUnconfirmedSystemWrite(const RegisterWrite& write, bool sent);

    SystemInfoCodec m_systemInfo;
    RelayCodec m_relay;
    PhaseAdjustCodec m_phase;
    Controls m_groups[kGroupCount];
    std::vector<int> m_lastSystemRead; // registers 200-205 of the last good read; empty if none
};
