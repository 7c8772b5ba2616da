#pragma once

#include <QString>

#include <string_view>

// The language every window speaks: the program's own texts (translations built from
// src/res/translations) and Qt's own dialogs and buttons (Qt's translations directory).
// The choice is remembered; a new choice takes effect at the next start.
enum class UiLanguage
{
    English,
    Chinese
};

// Chinese for a zh locale name ("zh_CN", "zh_TW.UTF-8", "zh"), English otherwise.
UiLanguage LanguageForLocale(std::string_view localeName);
// The remembered choice; at the first start the one the system's locale suggests.
UiLanguage RememberedLanguage();
void RememberLanguage(UiLanguage language);
// Replaces the installed translations with those of the language; false when one is missing.
bool InstallLanguage(UiLanguage language);
UiLanguage InstalledLanguage();
// A source text as the given language shows it, whichever language is installed.
QString TranslateIn(UiLanguage language, const char* context, const char* source);
// The language's name in itself ("English", "中文"), the same in every language.
QString LanguageName(UiLanguage language);
