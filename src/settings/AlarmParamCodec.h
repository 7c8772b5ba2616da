#pragma once

#include "SettingBlock.h"

// Alarm parameters, registers 220-238, read and written as one block of 19:
//
//   220 voltage upper limit (V × 100)   221 delay    222 voltage lower limit   223 delay
//   224-225 current upper limit (A × 10, 32-bit, low word first)               226 delay
//   227-228 current lower limit                                                229 delay
//   230 frequency upper limit (Hz × 100) 231 delay   232 frequency lower limit 233 delay
//   234-235 power upper limit (kW × 10, 32-bit, low word first)                236 delay
//   237 voltage phase-loss alarm (0 "ON", 1 "OFF")   238 DI1-off alarm (0 "OFF", 1 "ON")
//
// Delays are whole seconds, 0 to 120. A limit of 0 switches that limit off.
//
// Fields (krv68ctl keys), in validation order: volt_upper, volt_upper_delay, volt_lower,
// volt_lower_delay, curr_upper, curr_upper_delay, curr_lower, curr_lower_delay, freq_upper,
// freq_upper_delay, freq_lower, freq_lower_delay, power_upper, power_upper_delay (all text),
// phase_loss (combo "ON", "OFF"), di1_off (combo "OFF", "ON").
class AlarmParamCodec : public SettingBlock
{
public:
    enum Field
    {
        kVoltUpper,
        kVoltUpperDelay,
        kVoltLower,
        kVoltLowerDelay,
        kCurrUpper,
        kCurrUpperDelay,
        kCurrLower,
        kCurrLowerDelay,
        kFreqUpper,
        kFreqUpperDelay,
        kFreqLower,
        kFreqLowerDelay,
        kPowerUpper,
        kPowerUpperDelay,
        kPhaseLoss,
        kDi1Off,
        kFieldCount
    };
    static constexpr int kStart = 220;
    static constexpr int kCount = 19;

    int Start() const override { return kStart; }
    int Count() const override { return kCount; }
    const GridLayout& Layout() const override;
    FieldValues Decode(std::span<const int> regs) const override;
    SetOutcome Validate(const FieldValues& in, std::span<const int> lastRead) const override;
};
