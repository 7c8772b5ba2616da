// The mode dialog: customer at once, internal only with an accepted password.
#include "shell/ModeDlg.h"
#include "shell/MessageBox.h"
#include "shell/OperatingMode.h"
#include "shell/PasswordDlg.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// What one press of the enter button produced: whether the dialog was accepted and how many boxes
// it showed.
struct Outcome
{
    bool accepted;
    int boxes;
};

// Runs "进入" with the given radio choice and password answer (nullopt: password cancelled).
Outcome Enter(int choice, std::optional<QString> password)
{
    std::vector<MessageRecord> boxes;
    // The only box allowed is the wrong-password warning with the Stop icon, answered Ok.
    SetMessageResponder([&](const MessageRecord& m) {
        boxes.push_back(m);
        EXPECT_EQ(m.text, QStringLiteral("口令错误!"));
        EXPECT_EQ(m.caption, QStringLiteral("警告"));
        EXPECT_EQ(m.icon, MsgIcon::Stop);
        return MsgResult::Ok;
    });
    CModeDlg dlg;
    int prompts = 0;
    // Replaces the real password dialog: counts each prompt and returns the scripted answer,
    // nullopt standing for Cancel.
    dlg.SetPasswordPrompt([&](QWidget*) {
        ++prompts;
        return password;
    });
    (choice ? dlg.InternalButton() : dlg.CustomerButton())->setChecked(true);
    dlg.OnEnter();
    // Cleared before returning because the responder captures this function's local vector.
    SetMessageResponder({});
    // Customer never prompts; internal prompts exactly once.
    EXPECT_EQ(prompts, choice == 1 ? 1 : 0);
    return Outcome{dlg.result() == QDialog::Accepted, static_cast<int>(boxes.size())};
}

TEST(ModeDlg, CustomerEntersAtOnce)
{
    // Set to 1 first, so reading 0 afterwards proves Enter stored the customer choice.
    g_nModeChoice = 1;
    CModeDlg dlg;
    EXPECT_TRUE(dlg.CustomerButton()->isChecked()) << "customer is selected when it opens";
    const Outcome o = Enter(0, std::nullopt);
    EXPECT_TRUE(o.accepted);
    EXPECT_EQ(o.boxes, 0);
    EXPECT_EQ(g_nModeChoice, 0);
}

TEST(ModeDlg, InternalNeedsAnAcceptedPassword)
{
    struct Case
    {
        std::optional<QString> password;
        bool accepted;
        int boxes;
    } cases[] = {
        {QStringLiteral("torvenlamp"), true, 0},
        {QStringLiteral("~~^^"), true, 0},
        {QStringLiteral("TorvenLamp"), false, 1},
        {QStringLiteral("torvenlamp "), false, 1},
        {QString(), false, 1},
        {std::nullopt, false, 0},
    };
    // Two passwords are accepted; a changed case, a trailing space and an empty text are refused
    // with one box each; Cancel is refused silently.
    for (const Case& c : cases) {
        const Outcome o = Enter(1, c.password);
        EXPECT_EQ(o.accepted, c.accepted)
            << c.password.value_or(QStringLiteral("<cancel>")).toStdString();
        EXPECT_EQ(o.boxes, c.boxes);
        EXPECT_EQ(g_nModeChoice, 1) << "the choice is recorded before the password is asked";
    }
}

TEST(PasswordDlg, MasksTheTextAndHandsItBack)
{
    CPasswordDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.PasswordEdit()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dlg.PasswordEdit(), QStringLiteral("~~^^"));
    EXPECT_EQ(dlg.Password(), QStringLiteral("~~^^"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("操作口令"));
}

} // namespace
