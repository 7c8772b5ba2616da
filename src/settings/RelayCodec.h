#pragma once

#include "SettingBlock.h"

// Relay, registers 212-215: relay 1 mode (212), its return time in seconds (213), relay 2 mode
// (214), its return time (215).
//
// Fields (krv68ctl keys): relay1_mode (combo "Remote", "Alarm"), relay1_return (text,
// 0-120 s), relay2_mode, relay2_return.
class RelayCodec : public SettingBlock
{
public:
    enum Field
    {
        kMode1,
        kTime1,
        kMode2,
        kTime2,
        kFieldCount
    };
    static constexpr int kStart = 212;
    static constexpr int kCount = 4;

    int Start() const override { return kStart; }
    int Count() const override { return kCount; }
    const GridLayout& Layout() const override;
    FieldValues Decode(std::span<const int> regs) const override;
    SetOutcome Validate(const FieldValues& in, std::span<const int> lastRead) const override;
};
