/*
 * Collects the texts a window shows and flags those that belong to the other language.
 * VisibleTexts gathers texts from widgets, grid cells and menus, IsForeignText judges one text,
 * and ForeignTexts combines the two, exempting both language names and dropping repeats.
 */
#include "LanguageCheck.h"

#include "widgets/CGridCtrl.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

void AddMenuTexts(const QList<QAction*>& actions, QStringList& texts)
{
    for (QAction* act : actions) {
        // Status tips are collected too, and submenus are walked recursively, so menu entries
        // nested at any depth are covered.
        texts << act->text() << act->statusTip();
        if (act->menu())
            AddMenuTexts(act->menu()->actions(), texts);
    }
}

} // namespace

QStringList VisibleTexts(QWidget* root)
{
    QStringList texts;
    // isVisibleTo judges each child as if root were shown, and root itself always counts, so texts
    // can be read before the window is on screen.
    const auto shown = [root](QWidget* w) { return w->isVisibleTo(root) || w == root; };
    for (QLabel* w : root->findChildren<QLabel*>())
        if (shown(w))
            texts << w->text();
    for (QAbstractButton* w : root->findChildren<QAbstractButton*>())
        if (shown(w))
            texts << w->text();
    for (QGroupBox* w : root->findChildren<QGroupBox*>())
        if (shown(w))
            texts << w->title();
    // Tab titles and dock titles are taken whether or not their widget is visible.
    for (QTabWidget* w : root->findChildren<QTabWidget*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->tabText(i);
    for (QDockWidget* w : root->findChildren<QDockWidget*>())
        texts << w->windowTitle();
    for (CGridCtrl* grid : root->findChildren<CGridCtrl*>())
        if (shown(grid))
            for (int r = 0; r < grid->GetRowCount(); ++r)
                for (int c = 0; c < grid->GetColumnCount(); ++c)
                    texts << grid->GetCellText(r, c);
    if (auto* frame = qobject_cast<QMainWindow*>(root))
        AddMenuTexts(frame->menuBar()->actions(), texts);
    // Drops the empty strings that come from unlabeled widgets and empty grid cells.
    texts.removeAll(QString());
    return texts;
}

bool IsForeignText(const QString& text, UiLanguage language)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    // In English only a CJK unified ideograph, U+4E00 to U+9FFF, counts as foreign.
    if (language == UiLanguage::English)
        return text.contains(han);
    static const QRegularExpression twoWords(QStringLiteral("[A-Za-z]{2,}[ -][A-Za-z]{2,}"));
    static const QStringList words = {
        QStringLiteral("Clear"),   QStringLiteral("Read"),      QStringLiteral("Set"),
        QStringLiteral("Current"), QStringLiteral("Power"),     QStringLiteral("Voltage"),
        QStringLiteral("Alarm"),   QStringLiteral("Relay"),     QStringLiteral("Remote"),
        QStringLiteral("Value"),   QStringLiteral("Item"),      QStringLiteral("Remark"),
        QStringLiteral("Testing"), QStringLiteral("Connect"),   QStringLiteral("Cancel"),
        QStringLiteral("Warning"), QStringLiteral("Pause"),     QStringLiteral("Resume"),
        QStringLiteral("Energy"),  QStringLiteral("Demand"),    QStringLiteral("Harmonic"),
        QStringLiteral("Setting"), QStringLiteral("Stop"),      QStringLiteral("Close"),
        QStringLiteral("Exit"),    QStringLiteral("Frequency"),
    };
    QString plain = text;
    // Mnemonic ampersands are stripped so that "&Cancel" matches. The word list compares the whole
    // trimmed text, so "Cancel" alone is foreign but "Cancelled" is not, while "Set up" trips the
    // two-word pattern.
    plain.remove(QLatin1Char('&'));
    return plain.contains(twoWords) || words.contains(plain.trimmed());
}

QStringList ForeignTexts(QWidget* root, UiLanguage language)
{
    QStringList foreign;
    // The language menu names each language in itself.
    const QStringList names = {LanguageName(UiLanguage::English),
                               LanguageName(UiLanguage::Chinese)};
    for (const QString& text : VisibleTexts(root))
        if (IsForeignText(text, language) && !names.contains(text))
            foreign << text;
    foreign.removeDuplicates();
    return foreign;
}
