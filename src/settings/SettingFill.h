#pragma once

#include "SettingBlock.h"
#include "comm/LinkIdentity.h"

#include <optional>

// What a settings group's "Setting value" cells were last filled with, and from which link.
//
// The cells start with the block's defaults. A successful read of the group fills every cell
// the operator has not edited since it was last filled (a cell still showing what it was
// filled with counts as not edited), so that a Set writes back unchanged whatever was not
// touched. After a Set and its read-back every cell shows what the meter now holds. A Set is
// refused until the cells were filled from the meter the tool is connected to now: defaults
// written over a meter's settings would move it to address 1 or switch its alarms off.
class SettingFill
{
public:
    // The cells as a freshly built grid shows them; nothing filled from a meter.
    void Reset(FieldValues defaults);

    // After a successful read over `link`: the values for the setting cells, which now show
    // `cells` (one per field, as CollectSettings gives them), given the values decoded from
    // the read.
    FieldValues AfterRead(const FieldValues& cells, const FieldValues& read,
                          const LinkIdentity& link);

    // After a Set's successful read-back over `link`: every cell takes the value read.
    FieldValues AfterSet(const FieldValues& read, const LinkIdentity& link);

    // Whether a Set over `link` may go on: nothing, or the refusal to show.
    std::optional<Refusal> RefuseSet(const LinkIdentity& link) const;

private:
    FieldValues m_filled;
    std::optional<LinkIdentity> m_link; // where the cells were last filled from
};

// "Please read the parameters from the meter first!" ("Warning", exclamation icon).
Refusal ReadFirstRefusal();
