#pragma once

#include <QDialog>

class QLineEdit;

// "操作口令": a masked password field with the keyboard focus, "确定" and "取消".
class CPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget* parent = nullptr);

    QString Password() const;
    QLineEdit* PasswordEdit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
