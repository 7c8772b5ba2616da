/*
 * Holds the navigation bar's fixed item table and its icon files. It looks items up by folder,
 * position and mode, and builds forms from factories registered per layout id. Item texts are
 * source strings marked for translation: Translate renders one in the current language, and
 * SourceOf maps a shown text back to its source.
 */
#include "NavigationTable.h"

#include "UiLanguage.h"

#include <QCoreApplication>

const std::vector<NavEntry>& NavigationEntries()
{
    // Each row holds the folder, the position, the source text, the image index into
    // NavigationIconFiles, the layout id and the internal-only flag. The last two rows appear only
    // in internal mode.
    static const std::vector<NavEntry> entries = {
        {0, 0, QT_TRANSLATE_NOOP("CNavigationTable", "Real-time measuring"), 0, kLayoutMeasures,
         false},
        {0, 1, QT_TRANSLATE_NOOP("CNavigationTable", "Energy"), 1, kLayoutEnergy, false},
        {0, 2, QT_TRANSLATE_NOOP("CNavigationTable", "Demand"), 2, kLayoutDemand, false},
        {0, 3, QT_TRANSLATE_NOOP("CNavigationTable", "Harmonic"), 3, kLayoutHarmonic, false},
        {0, 4, QT_TRANSLATE_NOOP("CNavigationTable", "Alarm"), 4, kLayoutAlarm, false},
        {0, 5, QT_TRANSLATE_NOOP("CNavigationTable", "DI/DO"), 5, kLayoutStatus, false},
        {1, 0, QT_TRANSLATE_NOOP("CNavigationTable", "Device parameter"), 6, kLayoutSetParm, false},
        {1, 1, QT_TRANSLATE_NOOP("CNavigationTable", "Alarm parameter"), 7, kLayoutSetAlarm, false},
        {1, 2, QT_TRANSLATE_NOOP("CNavigationTable", "设备设置"), 8, kLayoutSetDevice, true},
        {1, 3, QT_TRANSLATE_NOOP("CNavigationTable", "仪表校准"), 9, kLayoutRmsAdjust, true},
    };
    return entries;
}

const std::vector<QString>& NavigationIconFiles()
{
    // Indexed by NavEntry::image, so the order must match the image numbers in the table above.
    static const std::vector<QString> files = {
        QStringLiteral(":/icons/measure.svg"),   QStringLiteral(":/icons/energy.svg"),
        QStringLiteral(":/icons/demand.svg"),    QStringLiteral(":/icons/harmonic.svg"),
        QStringLiteral(":/icons/alarm.svg"),     QStringLiteral(":/icons/dido.svg"),
        QStringLiteral(":/icons/parameter.svg"), QStringLiteral(":/icons/alarm.svg"),
        QStringLiteral(":/icons/device.svg"),    QStringLiteral(":/icons/calibration.svg"),
        QStringLiteral(":/icons/app.svg"),       QStringLiteral(":/icons/app.svg"),
        QStringLiteral(":/icons/app.svg"),       QStringLiteral(":/icons/app.svg"),
    };
    return files;
}

QString CNavigationTable::Translate(const char* text)
{
    return QCoreApplication::translate("CNavigationTable", text);
}

QString CNavigationTable::SourceOf(const QString& text)
{
    // Checks each entry's raw source text, then its English and Chinese translations; the first
    // entry that matches wins. For example, the Chinese rendering of "Energy" gives back "Energy".
    for (const NavEntry& e : NavigationEntries())
        for (const UiLanguage language : {UiLanguage::English, UiLanguage::Chinese})
            if (text == QString::fromUtf8(e.text) ||
                text == TranslateIn(language, "CNavigationTable", e.text))
                return QString::fromUtf8(e.text);
    return text;
}

void CNavigationTable::Register(int layoutId, FormFactory factory)
{
    // Registering the same id again replaces the earlier factory.
    m_factories[layoutId] = std::move(factory);
}

namespace {
// Linear scan over the table. Internal-only rows match only mode 1, so (1, 2) in mode 0 finds
// nothing and LayoutFor returns 0.
const NavEntry* Find(int folder, int position, int mode)
{
    for (const NavEntry& e : NavigationEntries())
        if (e.folder == folder && e.position == position && (!e.internalOnly || mode == 1))
            return &e;
    return nullptr;
}
} // namespace

int CNavigationTable::LayoutFor(int folder, int position, int mode)
{
    const NavEntry* e = Find(folder, position, mode);
    return e ? e->layoutId : 0;
}

QString CNavigationTable::TextFor(int folder, int position, int mode)
{
    const NavEntry* e = Find(folder, position, mode);
    return e ? Translate(e->text) : QString();
}

std::unique_ptr<CFormBase> CNavigationTable::Create(int layoutId) const
{
    const auto it = m_factories.find(layoutId);
    // The factory is called on each Create, so every call builds a new form; an unregistered id
    // gives null.
    return it == m_factories.end() ? nullptr : it->second();
}
