/*
 * Turns the four Relay registers into two mode combos and two return-time texts and back. Layout
 * is built once as a static grid description. Decode masks each mode word to 16 bits for its list
 * position and shows each time word as a signed 16-bit number. Validate checks the fields in row
 * order, mode 1, time 1, mode 2, time 2, stops at the first bad one with its message, and
 * otherwise asks for one write of all four values from kStart.
 */
#include "RelayCodec.h"

#include "TextNumber.h"

namespace {

// The unit the range message gives the return times ("0~120S"); "s" reads as well.
constexpr const char* kSecondUnit = "S";

} // namespace

const GridLayout& RelayCodec::Layout() const
{
    static const GridLayout layout = [] {
        GridLayout l;
        l.title = "Relay";
        l.headers = {"Item", "Initial value", "Setting value"};
        // The first return-time label ends in a blank; the second does not.
        l.rowLabels = {"Mode Relay-1", "Return time Relay-1 ", "Mode Relay-2",
                       "Return time Relay-2"};
        l.readOnlyColumns = {1};
        l.fields = {
            {"relay1_mode", 1, 1, 2, CellKind::Combo, {"Remote", "Alarm"}, {}, 0, ""},
            {"relay1_return", 2, 1, 2, CellKind::Text, {}, {}, 0, "0"},
            {"relay2_mode", 3, 1, 2, CellKind::Combo, {"Remote", "Alarm"}, {}, 0, ""},
            {"relay2_return", 4, 1, 2, CellKind::Text, {}, {}, 0, "0"},
        };
        return l;
    }();
    return layout;
}

FieldValues RelayCodec::Decode(std::span<const int> regs) const
{
    if (regs.size() < kCount)
        return {};
    FieldValues values(kFieldCount);
    // A mode word above 1 gives a position past the two choices, so the cell does not show one of
    // them.
    values[kMode1].pos = regs[0] & 0xFFFF;
    values[kTime1].text = TextNumber::Signed16Text(regs[1]);
    values[kMode2].pos = regs[2] & 0xFFFF;
    values[kTime2].text = TextNumber::Signed16Text(regs[3]);
    return values;
}

SetOutcome RelayCodec::Validate(const FieldValues& in, std::span<const int>) const
{
    const auto& fields = Layout().fields;
    const int mode1 = ValueAt(in, kMode1).pos;
    if (!InList(fields[kMode1], mode1))
        return RefuseChoice("Mode Relay-1");
    long long time1 = 0;
    // A text ReadWhole cannot take returns its refusal unchanged; time1 is used only after a
    // successful read.
    if (auto refusal = ReadWhole(ValueAt(in, kTime1).text, kSecondUnit, &time1))
        return *refusal;
    // Both ends are allowed: 0 and 120 pass, −1 and 121 are refused.
    if (time1 > 120 || time1 < 0)
        return Refuse("Release time of Relay setting range: 0~120S!");
    const int mode2 = ValueAt(in, kMode2).pos;
    if (!InList(fields[kMode2], mode2))
        return RefuseChoice("Mode Relay-2");
    long long time2 = 0;
    if (auto refusal = ReadWhole(ValueAt(in, kTime2).text, kSecondUnit, &time2))
        return *refusal;
    if (time2 > 120 || time2 < 0)
        return Refuse("Release time of Relay setting range: 0~120s!");
    // Both times were checked to lie in 0-120, so the casts keep their values; the order matches
    // registers 212-215.
    return WriteOf(kStart, {mode1, static_cast<int>(time1), mode2, static_cast<int>(time2)});
}
