#pragma once

#include "SettingBlock.h"

#include <optional>

// Phase Adjust, registers 209-211: for each voltage input (209 the first, 210 the second, 211
// the third) a pairing word naming the current input that goes with it. Bits 0-1 hold the
// current input (1 to 3), bit 15 set means it is taken in reverse; the tool writes every other
// bit as 0.
//
// Fields (krv68ctl keys): voltage1, voltage2, voltage3, each a combo of the six pairings
// "1st forward current" ... "3rd reverse current"; krv68ctl also takes 1F, 1R, 2F, 2R, 3F, 3R.
//
// Two voltage inputs may not share a current input, whatever the directions.
class PhaseAdjustCodec : public SettingBlock
{
public:
    enum Field
    {
        kVoltage1,
        kVoltage2,
        kVoltage3,
        kFieldCount
    };
    static constexpr int kStart = 209;
    static constexpr int kCount = 3;

    int Start() const override { return kStart; }
    int Count() const override { return kCount; }
    const GridLayout& Layout() const override;
    FieldValues Decode(std::span<const int> regs) const override;
    SetOutcome Validate(const FieldValues& in, std::span<const int> lastRead) const override;

    // The pairing word of list position 0-5 (0x0001, 0x8001, 0x0002, ... 0x8003), none outside.
    static std::optional<int> PairingWord(int pos);
    // The list position a pairing word shows as: (word AND 3) × 2 − 2, plus 1 for bit 15, as an
    // unsigned 8-bit number, so a word naming no current input gives 254 or 255 (out of list).
    static int PairingPosition(int word);
};
