/*
 * Lays out a fixed-size password dialog in dialog units: a label, a masked line edit, and
 * accept/reject buttons. Password returns the edit's text exactly as typed.
 */
#include "PasswordDlg.h"

#include "DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("操作口令"));
    setFixedSize(DluToPixelsX(179), DluToPixelsY(81));
    auto* label = new QLabel(tr("密码"), this);
    label->setGeometry(MapDialogRect(10, 20, 40, 14)); // room for its English text
    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setGeometry(MapDialogRect(52, 18, 105, 14));
    auto* ok = new QPushButton(tr("确定"), this);
    auto* cancel = new QPushButton(tr("取消"), this);
    ok->setGeometry(MapDialogRect(35, 52, 50, 16));
    cancel->setGeometry(MapDialogRect(100, 52, 50, 16));
    // Enter accepts the dialog from inside the edit.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Typing goes straight into the field without a click.
    m_edit->setFocus();
}

QString CPasswordDlg::Password() const
{
    return m_edit->text();
}
