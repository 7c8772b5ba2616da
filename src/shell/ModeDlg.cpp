/*
 * Builds the mode dialog at fixed dialog-unit positions, with the customer radio checked first. On
 * Enter, the radio value goes into g_nModeChoice. The customer choice closes the dialog at once;
 * the internal choice runs the password prompt and closes only for an accepted password.
 */
#include "ModeDlg.h"

#include "DialogUnits.h"
#include "MessageBox.h"
#include "OperatingMode.h"
#include "PasswordDlg.h"

#include <QPushButton>
#include <QRadioButton>

CModeDlg::CModeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("模式选择"));
    setFixedSize(DluToPixelsX(175), DluToPixelsY(81));
    m_customer = new QRadioButton(tr("客户版"), this);
    m_internal = new QRadioButton(tr("内部版"), this);
    m_customer->setGeometry(MapDialogRect(30, 18, 60, 12));
    m_internal->setGeometry(MapDialogRect(100, 18, 60, 12));
    m_customer->setChecked(true);
    auto* enter = new QPushButton(tr("进入"), this);
    auto* quit = new QPushButton(tr("退出"), this);
    enter->setGeometry(MapDialogRect(30, 52, 50, 16));
    quit->setGeometry(MapDialogRect(100, 52, 50, 16));
    enter->setDefault(true);
    connect(enter, &QPushButton::clicked, this, &CModeDlg::OnEnter);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // The default prompt runs CPasswordDlg modally and returns nullopt on cancel;
    // SetPasswordPrompt can replace it.
    m_prompt = [](QWidget* p) -> std::optional<QString> {
        CPasswordDlg dlg(p);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Password();
    };
}

int CModeDlg::Choice() const
{
    return m_internal->isChecked() ? 1 : 0;
}

void CModeDlg::OnEnter()
{
    // Stored before any password check, so a cancelled or rejected internal attempt still leaves 1
    // here.
    g_nModeChoice = Choice();
    if (g_nModeChoice == 0) {
        accept();
        return;
    }
    const std::optional<QString> typed = m_prompt(this);
    // A cancelled prompt keeps the dialog open and shows no warning.
    if (!typed)
        return;
    if (IsAcceptedPassword(typed->toStdString())) {
        accept();
        return;
    }
    ShowMessageBox(this, tr("口令错误!"), tr("警告"), MsgIcon::Stop);
}
