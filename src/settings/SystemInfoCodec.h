#pragma once

#include "SettingBlock.h"

// System info, registers 200-205: device address (200), CT ratio (201), wiring mode (202),
// two registers this block does not show (203, 204) and baud rate (205).
//
// Fields (krv68ctl keys): ct (numeric text), wiring (combo "3P4W", "3P3W"), addr (text),
// baud (combo "4800 ", "9600 ").
//
// A write always covers the whole block, so 203 and 204 are sent with the values of the last
// successful read of the block: Validate() answers NeedsRead when it has none.
class SystemInfoCodec : public SettingBlock
{
public:
    enum Field
    {
        kCT,
        kWiring,
        kAddress,
        kBaud,
        kFieldCount
    };
    static constexpr int kStart = 200;
    static constexpr int kCount = 6;

    int Start() const override { return kStart; }
    int Count() const override { return kCount; }
    const GridLayout& Layout() const override;
    FieldValues Decode(std::span<const int> regs) const override;
    SetOutcome Validate(const FieldValues& in, std::span<const int> lastRead) const override;
};
