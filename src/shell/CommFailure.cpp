#include "CommFailure.h"

#include "MessageBox.h"

void ShowCommFailed(QWidget* parent, FormLanguage language)
{
    if (language == FormLanguage::Chinese)
        ShowMessageBox(parent, QStringLiteral("无法读取仪表数据!"), QStringLiteral("警告"),
                       MsgIcon::Stop);
    else
        ShowMessageBox(parent, QStringLiteral("Communication failed!"), QStringLiteral("Warning"),
                       MsgIcon::Stop);
}

void ShowNotConnected(QWidget* parent)
{
    ShowMessageBox(parent, QStringLiteral("Not connected: press Connect first"),
                   QStringLiteral("Warning"), MsgIcon::Exclamation);
}

void ShowConfirmation(QWidget* parent, const char* text)
{
    ShowMessageBox(parent, QString::fromUtf8(text), QStringLiteral("KRV68"), MsgIcon::None);
}
