#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Every message box of the tool goes through ShowMessageBox, so that tests can answer it.
enum class MsgIcon
{
    None,
    Information,
    Exclamation,
    Question,
    Stop
};
enum class MsgButtons
{
    Ok,
    RetryCancel,
    OkCancel,
    YesNo
};
enum class MsgResult
{
    Ok,
    Cancel,
    Retry,
    Yes,
    No
};

struct MessageRecord
{
    QString text;
    QString caption;
    QString detail; // extra explanation shown under the text (the system's reason), may be empty
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // The button that Enter presses; none: the box's first (Ok, Retry, Yes).
    std::optional<MsgResult> defaultButton;
};

using MessageResponder = std::function<MsgResult(const MessageRecord&)>;

MsgResult ShowMessageBox(QWidget* parent, const MessageRecord& message);
MsgResult ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons = MsgButtons::Ok);

// A Yes/No question with a question icon and No as the default: true only for Yes.
bool AskYesNo(QWidget* parent, const QString& text, const QString& caption);

// Replaces the interactive box (an empty responder restores it). Returns the previous one.
MessageResponder SetMessageResponder(MessageResponder responder);

// The save-file dialog, behind the same kind of seam. `confirmOverwrite` false leaves out the
// "replace it?" question, for a caller that appends to the chosen file.
using SaveFileResponder =
    std::function<QString(const QString& caption, const QString& fileName, const QString& filter)>;
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter, bool confirmOverwrite = true);
SaveFileResponder SetSaveFileResponder(SaveFileResponder responder);
