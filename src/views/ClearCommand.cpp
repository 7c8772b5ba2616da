#include "views/ClearCommand.h"

#include "comm/Exchange.h"
#include "shell/CommFailure.h"
#include "shell/MessageBox.h"
#include "shell/UiText.h"

namespace {

// Before the command (the last poll's reply comes in and is purged) and before its echo is read.
constexpr int kCommandWaitMs = 200;

} // namespace

bool ConfirmClear(QWidget* parent, const char* question)
{
    return AskYesNo(parent, UiText(question), QStringLiteral("KRV68"));
}

bool SendClearCommand(int reg, int value)
{
    SleepMs(kCommandWaitMs);
    return ExchangeWriteRegs(reg, 1, &value, kCommandWaitMs);
}

void ReportClearResult(QWidget* parent, bool echoed)
{
    if (echoed)
        ShowConfirmation(parent, QT_TRANSLATE_NOOP("Core", "Clear Succeed!"));
    else
        ShowCommFailed(parent, FormLanguage::English);
}
