#pragma once

#include "TestReport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "测试报告": the meter's identification, the test point and the tester for one report. The
// combos hold only their list entries; the serial edit takes digits only.
class CTestReportDlg : public QDialog
{
    Q_OBJECT
public:
    CTestReportDlg(const ReportSettings& settings, int testVoltageIndex, int testCurrentIndex,
                   QWidget* parent = nullptr);

    // What the controls hold now.
    ReportSettings Settings() const;
    int TestVoltageIndex() const;
    int TestCurrentIndex() const;

    QLineEdit* SerialEdit() const { return m_serial; }
    QLineEdit* ModelEdit() const { return m_model; }
    QCheckBox* EnglishCheck() const { return m_english; }
    QComboBox* RatedVoltageCombo() const { return m_ratedVoltage; }
    QComboBox* RatedCurrentCombo() const { return m_ratedCurrent; }
    QComboBox* TestVoltageCombo() const { return m_testVoltage; }
    QComboBox* TestCurrentCombo() const { return m_testCurrent; }
    QComboBox* TesterCombo() const { return m_tester; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    QLineEdit* m_serial;
    QLineEdit* m_model;
    QCheckBox* m_english;
    QComboBox* m_ratedVoltage;
    QComboBox* m_ratedCurrent;
    QComboBox* m_testVoltage;
    QComboBox* m_testCurrent;
    QComboBox* m_tester;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
