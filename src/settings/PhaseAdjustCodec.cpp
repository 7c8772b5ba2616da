/*
 * Turns the three Phase Adjust registers into three combo fields and back. Layout builds one
 * static grid description whose six pairing choices and short aliases are shared by the three
 * voltage rows. Decode turns each register word into a list position through PairingPosition.
 * Validate turns each position back into a word through PairingWord, refuses an out-of-list choice
 * or two voltages on one current input, and otherwise asks for one write of all three words from
 * kStart.
 */
#include "PhaseAdjustCodec.h"

#include <cstdint>

const GridLayout& PhaseAdjustCodec::Layout() const
{
    // Built by the lambda on the first call only and then shared by every later call.
    static const GridLayout layout = [] {
        const std::vector<std::string> pairings = {"1st forward current", "1st reverse current",
                                                   "2ed forward current", "2ed reverse current",
                                                   "3rd forward current", "3rd reverse current"};
        const std::vector<std::string> aliases = {"1F", "1R", "2F", "2R", "3F", "3R"};
        GridLayout l;
        l.title = "Phase Adjust";
        l.headers = {"Item", "Initial value", "Setting value"};
        l.rowLabels = {"1st Voltage", "2ed Voltage", "3rd Voltage"};
        l.readOnlyColumns = {1};
        l.fields = {
            {"voltage1", 1, 1, 2, CellKind::Combo, pairings, aliases, 0, ""},
            {"voltage2", 2, 1, 2, CellKind::Combo, pairings, aliases, 2, ""},
            {"voltage3", 3, 1, 2, CellKind::Combo, pairings, aliases, 4, ""},
        };
        return l;
    }();
    return layout;
}

std::optional<int> PhaseAdjustCodec::PairingWord(int pos)
{
    if (pos < 0 || pos > 5)
        return std::nullopt;
    const int current = pos / 2 + 1;
    // Odd positions are the reverse pairings: position 3 gives current 2 with bit 15 set, 0x8002,
    // while position 4 gives current 3, 0x0003.
    return pos % 2 ? 0x8000 | current : current;
}

int PhaseAdjustCodec::PairingPosition(int word)
{
    // Example: 0x8002 gives 2 × 2 − 2 + 1 = 3, the position PairingWord turns back into 0x8002;
    // bits other than 0-1 and 15 are ignored.
    const int position = (word & 3) * 2 - 2 + ((word & 0x8000) ? 1 : 0);
    return static_cast<std::uint8_t>(position);
}

FieldValues PhaseAdjustCodec::Decode(std::span<const int> regs) const
{
    // Too few registers gives an empty result rather than a partial one.
    if (regs.size() < kCount)
        return {};
    FieldValues values(kFieldCount);
    // Field i comes from regs[i], so voltage1 is register 209 and voltage3 register 211.
    for (int i = 0; i < kFieldCount; ++i)
        values[static_cast<std::size_t>(i)].pos =
            PairingPosition(regs[static_cast<std::size_t>(i)]);
    return values;
}

SetOutcome PhaseAdjustCodec::Validate(const FieldValues& in, std::span<const int>) const
{
    const GridLayout& layout = Layout();
    std::vector<int> words;
    for (int i = 0; i < kFieldCount; ++i) {
        // A position outside 0-5, such as the 254 Decode gives for a word with no current input,
        // stops here with that row's label.
        const std::optional<int> word = PairingWord(ValueAt(in, i).pos);
        if (!word)
            return RefuseChoice(layout.rowLabels[static_cast<std::size_t>(i)]);
        words.push_back(*word);
    }
    // Only the current input is compared, never the direction: 1F (0x0001) and 1R (0x8001) both
    // give 1 and are refused together.
    const int c1 = words[0] & 3, c2 = words[1] & 3, c3 = words[2] & 3;
    if (c1 == c2 || c2 == c3 || c3 == c1)
        return Refuse("Should not Set Two way Current for one way Voltage!", Refusal::Stop);
    // Words are kept in field order, so they land on registers 209, 210 and 211.
    return WriteOf(kStart, std::move(words));
}
