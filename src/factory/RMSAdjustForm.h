#pragma once

#include "comm/Exchange.h"
#include "factory/CalibrationRun.h"
#include "factory/TestReport.h"
#include "shell/FormBase.h"

#include <QPointer>

#include <array>

class CCalibHelpDlg;
class CGridCtrl;
class QButtonGroup;
class QPushButton;
class QRadioButton;

// The calibration workbench (仪表校准, internal mode only): the meter against the standard
// source at the test point chosen with the three radio groups, row by row with its verdict;
// the meter test, the gain and phase calibrations that share its timer tick (the test point
// and standard source fixed for a calibration, a phase calibration only from neutral phase
// factors), and the one-shot coefficient and clearing commands (those that wipe the meter ask
// first, 是/否 with 否 the default). The form starts idle; only its start commands run the
// timer, and while a run is active only 停止, 死区设置 and 使用说明 stay enabled.
class CRMSAdjustForm : public CFormBase
{
    Q_OBJECT
public:
    explicit CRMSAdjustForm(QWidget* parent = nullptr);

    // Builds the grid, the radio groups and the buttons; idle, nothing sent.
    void OnInitialUpdate() override;

    // 仪表测试: stop any run, send the measurement request, wait, and tick every 800 ms.
    void StartMeterTest();
    void DisableCommands();
    void EnableCommands();

    QPushButton* CommandButton(Calib::Command command) const;
    // group 0 电压调节, 1 电流调节, 2 功率因数调节; index: the button's position in its group.
    QRadioButton* RadioButton(int group, int index) const;
    const CGridCtrl* Grid() const { return m_grid; }
    const Calib::CalibrationRun& Run() const { return m_run; }
    const Calib::SourceSettings& Source() const { return m_source; }
    Calib::TestPoint CurrentTestPoint() const;

protected:
    void OnTimer1() override;

private:
    void BuildGrid();
    void BuildControls();
    void ShowTick(const Calib::TickResult& tick);
    void FinishCalibration();
    void ShowNotice(const Calib::Notice& notice);

    void OnStdSource();
    void OnStop();
    void OnGainCalibration();
    void OnPhaseCalibration();
    void OnOneShot(Calib::Command command);
    void OnDeadZone();
    void OnHelp();
    // The dead-zone dialog (modal), opened once any run has stopped.
    void OpenDeadZoneDialog();
    // The test report of the meter on the bench.
    void WriteReport();

    QWidget* m_body = nullptr; // child widget holding every control; rebuilt by OnInitialUpdate
    CGridCtrl* m_grid = nullptr;
    std::array<QButtonGroup*, 3> m_groups{};
    std::array<QPushButton*, Calib::kCommandCount> m_buttons{};
    QPointer<CCalibHelpDlg> m_help; // child window, one per form

    // The test report's settings kept while the form lives, and the file it last wrote.
    ReportSettings m_report;
    QString m_reportPath;

    Calib::SourceSettings m_source;
    Calib::CalibrationRun m_run;
    PollCycle m_poll;
    std::array<int, Calib::kMeasureBlock.count> m_regs{};
};
