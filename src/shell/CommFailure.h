#pragma once

class QWidget;

// The failure box of a one-shot exchange: English forms say "Communication failed!"
// ("Warning"), the factory forms "无法读取仪表数据!" ("警告"); both with a stop icon.
enum class FormLanguage
{
    English,
    Chinese
};

void ShowCommFailed(QWidget* parent, FormLanguage language = FormLanguage::English);

// A form that reads the meter as it opens, opened with no connection: "Not connected: press
// Connect first" ("Warning", exclamation icon) tells the operator what to do.
void ShowNotConnected(QWidget* parent);

// "Clear Succeed!" style confirmation: OK button, no icon, caption "KRV68".
void ShowConfirmation(QWidget* parent, const char* text);
