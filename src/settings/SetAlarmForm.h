#pragma once

#include "settings/AlarmParamCodec.h"
#include "settings/SettingFill.h"
#include "shell/FormBase.h"

class CGridCtrl;
class QPushButton;

// "Alarm parameter": the meter's alarm limits and delays (registers 220-238) in one grid, with
// a pair of "Initial value" columns (what the meter holds) and a pair of "Setting value"
// columns (what the operator edits), and a Read and a Set button.
//
// Opening the form reads the block once and fills both column pairs. Read refreshes the
// initial columns and the setting cells the operator has not edited since they were last
// filled. Set checks every setting in a fixed order and stops at the first bad one with its
// message before anything is sent; a Set before the setting cells were filled from the meter
// connected now is refused ("Please read the parameters from the meter first!"), so that a
// failed opening read never leads to zeros being written (a limit of 0 switches its alarm
// off). Otherwise Set writes the whole block, waits 300 ms and reads it back into both column
// pairs. No timer; every exchange blocks (a read waits 400 ms).
class CSetAlarmForm : public CFormBase
{
    Q_OBJECT
public:
    explicit CSetAlarmForm(QWidget* parent = nullptr);

    // Builds the grid (again from scratch when run again), then reads the block into both
    // column pairs; "Communication failed!" when the meter does not answer.
    void OnInitialUpdate() override;

    void OnReadAlarmParams();
    void OnSetAlarmParams();

    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* ReadButton() const { return m_read; }
    QPushButton* SetButton() const { return m_set; }

private:
    // Reads the block into the initial columns and into the setting cells the operator has not
    // edited (every setting cell after a Set); "Communication failed!" and nothing filled when
    // no valid reply came.
    void ReadBlock(bool afterSet);

    AlarmParamCodec m_codec;
    SettingFill m_fill;
    CGridCtrl* m_grid = nullptr;   // child widget
    QPushButton* m_read = nullptr; // child widget
    QPushButton* m_set = nullptr;  // child widget
};
