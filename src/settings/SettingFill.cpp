/*
 * Tracks what each group's setting cells were last filled with and from which link. AfterRead
 * merges a read into unedited cells only, AfterSet overwrites every cell, and RefuseSet allows a
 * Set only after a fill over the current link.
 */
#include "SettingFill.h"

#include <utility>

namespace {

bool SameValue(const FieldValue& a, const FieldValue& b)
{
    return a.text == b.text && a.pos == b.pos;
}

} // namespace

Refusal ReadFirstRefusal()
{
    return {"Please read the parameters from the meter first!", "Warning", Refusal::Exclamation};
}

void SettingFill::Reset(FieldValues defaults)
{
    m_filled = std::move(defaults);
    m_link.reset();
}

FieldValues SettingFill::AfterRead(const FieldValues& cells, const FieldValues& read,
                                   const LinkIdentity& link)
{
    // A size mismatch, such as Decode()'s empty result for a short read, returns the cells as
    // shown and leaves m_filled and the link unchanged.
    if (read.size() != m_filled.size() || cells.size() != m_filled.size())
        return cells;
    FieldValues shown = cells;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // An edited cell keeps the operator's value, and stays edited.
        if (SameValue(cells[i], m_filled[i])) {
            shown[i] = read[i];
            m_filled[i] = read[i];
        }
    }
    m_link = link;
    return shown;
}

FieldValues SettingFill::AfterSet(const FieldValues& read, const LinkIdentity& link)
{
    if (read.size() != m_filled.size())
        return m_filled;
    m_filled = read;
    m_link = link;
    return read;
}

std::optional<Refusal> SettingFill::RefuseSet(const LinkIdentity& link) const
{
    // Both no fill yet (m_link empty, as after Reset) and a fill over a different link refuse.
    if (m_link && *m_link == link)
        return std::nullopt;
    return ReadFirstRefusal();
}
