#pragma once

#include "settings/AlarmParamCodec.h"
#include "shell/FormBase.h"

class CGridCtrl;
class QPushButton;

// "Alarm parameter": the meter's alarm limits and delays (registers 220-238) in one grid, with
// a pair of "Initial value" columns (what the meter holds) and a pair of "Setting value"
// columns (what the operator edits), and a Read and a Set button.
//
// Opening the form reads the block once and fills both column pairs. Read refreshes the
// initial columns only. Set checks every setting in a fixed order and stops at the first bad
// one with its message before anything is sent; otherwise it writes the whole block, waits
// 300 ms and reads it back. No timer; every exchange blocks (a read waits 400 ms).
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
    // Reads the block into the initial columns, and into the setting columns as well when
    // asked; "Communication failed!" and nothing filled when no valid reply came.
    void ReadBlock(bool alsoSettings);

    AlarmParamCodec m_codec;
    CGridCtrl* m_grid = nullptr;   // child widget
    QPushButton* m_read = nullptr; // child widget
    QPushButton* m_set = nullptr;  // child widget
};
