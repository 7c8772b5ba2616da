#pragma once

#include "FormBase.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// What the navigation bar offers and which form each pick opens. Forms register a factory
// under their layout id; a pick of an item without a registered form changes only the title.
struct NavEntry
{
    int folder;
    int position;
    const char* text;
    int image;
    int layoutId;
    bool internalOnly; // offered only in internal mode
};

inline constexpr const char* kNavFolders[] = {
    QT_TRANSLATE_NOOP("CNavigationTable", "Real-time data"),
    QT_TRANSLATE_NOOP("CNavigationTable", "Setting")};

// Layout ids of the forms.
enum FormLayout
{
    kLayoutMeasures = 101,
    kLayoutEnergy = 140,
    kLayoutDemand = 139,
    kLayoutHarmonic = 142,
    kLayoutAlarm = 147,
    kLayoutStatus = 148,
    kLayoutSetParm = 149,
    kLayoutSetAlarm = 150,
    kLayoutSetDevice = 151,
    kLayoutRmsAdjust = 164,
};

const std::vector<NavEntry>& NavigationEntries();

// The image list order: the icon file of image k.
const std::vector<QString>& NavigationIconFiles();

class CNavigationTable
{
public:
    using FormFactory = std::function<std::unique_ptr<CFormBase>()>;

    void Register(int layoutId, FormFactory factory);

    // The layout id of item (folder, position) in the given mode, or 0.
    static int LayoutFor(int folder, int position, int mode);
    // The text of item (folder, position), empty when there is none.
    static QString TextFor(int folder, int position, int mode);
    // A folder or item text in the chosen language.
    static QString Translate(const char* text);
    // The source text of the folder or item that reads `text` in either language; `text` itself
    // when none does.
    static QString SourceOf(const QString& text);

    // A new form for the layout, or null when none is registered.
    std::unique_ptr<CFormBase> Create(int layoutId) const;

private:
    std::map<int, FormFactory> m_factories;
};

// Registers every form the program has (one place, so that nothing depends on link order).
void RegisterForms(CNavigationTable& table);
