#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QRadioButton;

// "模式选择": customer or internal mode. The internal mode asks for a password first; only an
// accepted password closes the dialog with the internal choice.
class CModeDlg : public QDialog
{
    Q_OBJECT
public:
    // Asks for the password; nothing when the operator cancelled.
    using PasswordPrompt = std::function<std::optional<QString>(QWidget* parent)>;

    explicit CModeDlg(QWidget* parent = nullptr);

    int Choice() const; // the radio value selected (0 customer, 1 internal)
    void SetPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }

    QRadioButton* CustomerButton() const { return m_customer; }
    QRadioButton* InternalButton() const { return m_internal; }

    // The "进入" button.
    void OnEnter();

private:
    QRadioButton* m_customer;
    QRadioButton* m_internal;
    PasswordPrompt m_prompt;
};
