#pragma once

#include "settings/PhaseAdjustCodec.h"
#include "settings/RelayCodec.h"
#include "settings/SettingFill.h"
#include "settings/SystemInfoCodec.h"
#include "shell/FormBase.h"

#include <span>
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
// Set writes only what the operator changed: a successful Read also fills the group's setting
// cells the operator has not edited since they were last filled, and a Set of a group whose
// setting cells were never filled from the meter connected now is refused ("Please read the
// parameters from the meter first!"). After a Set and its read-back the setting cells show
// what the meter holds.
//
// Registers 203 and 204 lie inside the system-info block but are not shown: Set writes them
// with the values of the last successful read of the block in this form over the same port,
// address and connection, and reads the block first when there was none (a failed read stops
// the Set with "Communication failed!").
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
    enum class ReadPurpose
    {
        Read,    // fills the setting cells the operator has not edited
        AfterSet // the read-back of a Set: fills every setting cell
    };
    // Reads the group's block into its "Initial value" column and its setting cells; false when
    // no valid reply came (the cells are left as they were). A good system-info read is kept
    // for registers 203, 204.
    bool ReadGroup(Group group, ReadPurpose purpose);
    // The last system-info read when it came over the link of now; empty otherwise.
    std::span<const int> LastReadFor(Group group) const;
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
    SettingFill m_fill[kGroupCount];
    std::vector<int> m_lastSystemRead; // registers 200-205 of the last good read; empty if none
    LinkIdentity m_lastSystemLink;     // where that read came from
};
