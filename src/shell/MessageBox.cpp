/*
 * Routes every message box and save-file dialog through a replaceable function. When a responder
 * is set, it answers in place of Qt; otherwise a QMessageBox or QFileDialog is shown. The
 * converters map the tool's icon, button-set and result enums to Qt's values and back. Each
 * responder lives in a function-local static made on first use, so a responder can be set before
 * or after the first box is shown.
 */
#include "MessageBox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// What a title bar keeps beside its caption: the icon and the close button, with margins.
constexpr int kTitleBarButtons = 160;

// Constructed on the first call and empty until SetMessageResponder fills it, so no static
// initialisation order matters.
MessageResponder& Responder()
{
    static MessageResponder responder;
    return responder;
}

SaveFileResponder& SaveResponder()
{
    static SaveFileResponder responder;
    return responder;
}

// None, or any value outside the enum, falls through to NoIcon.
QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Stop:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ok, or any unknown value, gives a box with a single Ok button.
QMessageBox::StandardButtons ToQt(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Turns a result into the button that produces it; it is used only to pick the default button.
QMessageBox::StandardButton ToQt(MsgResult result)
{
    switch (result) {
    case MsgResult::Ok:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Retry:
        return QMessageBox::Retry;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// exec returns the clicked StandardButton value; anything not listed, Ok included, reads as Ok.
MsgResult FromQt(int button)
{
    switch (button) {
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return MsgResult::Ok;
    }
}

} // namespace

MsgResult ShowMessageBox(QWidget* parent, const MessageRecord& message)
{
    // A set responder gets only the record: no parent, no real box, and its answer is returned as
    // is.
    if (Responder())
        return Responder()(message);
    QMessageBox box(ToQt(message.icon), message.caption, message.text, ToQt(message.buttons),
                    parent);
    if (!message.detail.isEmpty())
        box.setInformativeText(message.detail);
    if (message.defaultButton)
        box.setDefaultButton(ToQt(*message.defaultButton));
    // A short text makes a narrow box whose title bar cuts the caption ("K..."): keep the box
    // wide enough for the caption beside the title bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // Example: a caption 200 px wide gives a 360 px spacer. It spans every column on a new
        // last row, with zero height and a Fixed vertical policy, so it sets only a minimum width.
        const int wide = box.fontMetrics().horizontalAdvance(message.caption) + kTitleBarButtons;
        grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return FromQt(box.exec());
}

MsgResult ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons)
{
    // A plain box with no detail text and no default button.
    return ShowMessageBox(parent,
                          MessageRecord{text, caption, QString(), icon, buttons, std::nullopt});
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& caption)
{
    // No is the default, so pressing Enter does not confirm; any answer but Yes returns false.
    const MessageRecord question{
        text, caption, QString(), MsgIcon::Question, MsgButtons::YesNo, MsgResult::No};
    return ShowMessageBox(parent, question) == MsgResult::Yes;
}

MessageResponder SetMessageResponder(MessageResponder responder)
{
    // The current responder is moved out first so it can be returned. Passing an empty responder
    // makes ShowMessageBox fall back to the real box.
    MessageResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                        const QString& filter, bool confirmOverwrite)
{
    // Like the message responder, it gets no parent and no confirmOverwrite flag. Qt's dialog
    // returns an empty string when cancelled.
    if (SaveResponder())
        return SaveResponder()(caption, fileName, filter);
    // An empty option set keeps Qt's overwrite question; false turns it off.
    const QFileDialog::Options options =
        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter, nullptr, options);
}

SaveFileResponder SetSaveFileResponder(SaveFileResponder responder)
{
    SaveFileResponder previous = std::move(SaveResponder());
    SaveResponder() = std::move(responder);
    return previous;
}
