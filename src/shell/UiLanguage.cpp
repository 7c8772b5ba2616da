/*
 * Stores the chosen UI language in QSettings as a locale code and falls back to the system locale
 * when no valid code is stored. It also installs the matching translators into the application.
 * InstallLanguage keeps its two translators in one function-local static, so each call first
 * removes the pair it installed before and then owns the new pair until the next call. TranslateIn
 * uses its own pair of translators, loaded once per language on first use, so it can show either
 * language without touching what is installed.
 */
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace {

const QString kLanguageKey = QStringLiteral("Settings/Language");

struct Installed
{
    UiLanguage language = UiLanguage::English;
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Installed& Current()
{
    // Function-local static, so the translators live until exit and InstallLanguage can always
    // find and remove the ones it installed last.
    static Installed installed;
    return installed;
}

QString Code(UiLanguage language)
{
    return language == UiLanguage::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");
}

} // namespace

UiLanguage LanguageForLocale(std::string_view localeName)
{
    // Only the first two characters count: "zh_TW" and "zh" both give Chinese, while an empty or
    // one-character name gives English.
    return localeName.substr(0, 2) == "zh" ? UiLanguage::Chinese : UiLanguage::English;
}

UiLanguage RememberedLanguage()
{
    // An unset key, or any stored value other than the two codes, falls through to the system
    // locale.
    const QString code = QSettings().value(kLanguageKey).toString();
    if (code == Code(UiLanguage::Chinese))
        return UiLanguage::Chinese;
    if (code == Code(UiLanguage::English))
        return UiLanguage::English;
    return LanguageForLocale(QLocale::system().name().toStdString());
}

void RememberLanguage(UiLanguage language)
{
    QSettings().setValue(kLanguageKey, Code(language));
}

bool InstallLanguage(UiLanguage language)
{
    Installed& current = Current();
    // The old translators are taken out of the application before the resets below destroy them.
    for (auto* translator : {current.own.get(), current.qt.get()})
        if (translator)
            QCoreApplication::removeTranslator(translator);
    current.own = std::make_unique<QTranslator>();
    current.qt = std::make_unique<QTranslator>();
    current.language = language;
    // Even for English the program's own file is tried, and its failure makes the result false.
    bool complete =
        current.own->load(QStringLiteral(":/translations/krv68_%1.qm").arg(Code(language)));
    if (complete)
        QCoreApplication::installTranslator(current.own.get());
    // Qt speaks English by itself; for Chinese its dialogs and buttons need its translations.
    if (language == UiLanguage::Chinese) {
        const bool qt = current.qt->load(QStringLiteral("qtbase_zh_CN"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (qt)
            QCoreApplication::installTranslator(current.qt.get());
        // For Chinese, true only when both loads succeed; a translator that loaded is installed
        // even when the other failed.
        complete = complete && qt;
    }
    return complete;
}

UiLanguage InstalledLanguage()
{
    return Current().language;
}

QString TranslateIn(UiLanguage language, const char* context, const char* source)
{
    static QTranslator translators[2];
    static bool loaded[2] = {false, false};
    // Slot 0 holds English and slot 1 holds Chinese, each loaded independently of InstallLanguage.
    const int i = language == UiLanguage::Chinese ? 1 : 0;
    // A failed load leaves loaded false, so it is tried again on the next call.
    if (!loaded[i])
        loaded[i] =
            translators[i].load(QStringLiteral(":/translations/krv68_%1.qm").arg(Code(language)));
    const QString shown = translators[i].translate(context, source);
    // An empty translation, from a missing entry or a failed load, gives back the source text read
    // as UTF-8.
    return shown.isEmpty() ? QString::fromUtf8(source) : shown;
}

QString LanguageName(UiLanguage language)
{
    return language == UiLanguage::Chinese ? QStringLiteral("中文") : QStringLiteral("English");
}
