#pragma once

#include <QDialog>

class QPlainTextEdit;

// "校表说明": the workbench's instructions in a read-only scrolling text, and 关闭. Shown
// modeless; 关闭 hides it.
class CCalibHelpDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CCalibHelpDlg(QWidget* parent = nullptr);

    QPlainTextEdit* TextField() const { return m_text; }

private:
    QPlainTextEdit* m_text; // child widget
};
