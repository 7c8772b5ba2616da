/*
 * Shows the program's warning and confirmation message boxes. Every caption and text goes through
 * QCoreApplication::translate under the "CommFailure" context, except in ShowConfirmation, which
 * passes its text through UiText and keeps a fixed caption.
 */
#include "CommFailure.h"

#include "MessageBox.h"
#include "UiText.h"

#include <QCoreApplication>

void ShowCommFailed(QWidget* parent, FormLanguage language)
{
    // Only FormLanguage::Chinese gives the factory texts; any other value gets English.
    if (language == FormLanguage::Chinese)
        ShowMessageBox(parent, QCoreApplication::translate("CommFailure", "无法读取仪表数据!"),
                       QCoreApplication::translate("CommFailure", "警告"), MsgIcon::Stop);
    else
        ShowMessageBox(parent, QCoreApplication::translate("CommFailure", "Communication failed!"),
                       QCoreApplication::translate("CommFailure", "Warning"), MsgIcon::Stop);
}

void ShowNotConnected(QWidget* parent)
{
    ShowMessageBox(parent,
                   QCoreApplication::translate("CommFailure", "Not connected: press Connect first"),
                   QCoreApplication::translate("CommFailure", "Warning"), MsgIcon::Exclamation);
}

void ShowConfirmation(QWidget* parent, const char* text)
{
    ShowMessageBox(parent, UiText(text), QStringLiteral("KRV68"), MsgIcon::None);
}
