#pragma once

#include <cstdint>
#include <vector>

// The simulated meter's 65536 holding registers, with the areas the meter answers for and
// the ranges it accepts written values in. Register 201 is the CT setting seen at another
// address: it reads and writes register 40. Nothing here knows about time or the line.
class RegisterBank
{
public:
    RegisterBank(); // every register at its factory default

    int Get(int reg) const;                // 0 ... 65535
    void Set(int reg, int value);          // keeps the low 16 bits
    std::uint32_t Get32(int lowReg) const; // low word at lowReg, high word at lowReg + 1
    void Set32(int lowReg, std::uint32_t value);
    void SetSigned32(int lowReg, std::int64_t value); // clamped to the 32-bit signed range
    int GetSigned(int reg) const; // the register as a 16-bit two's-complement number

    // The user parameters (address, CT and PT ratios, wiring, baud, pairing, relays, alarm
    // parameters) back to their defaults.
    void LoadUserDefaults();
    // Coefficients, phase factors, dead zones and the system configuration to their defaults.
    void LoadCalibrationDefaults();

    // Whether every register of a read lies in an area the meter holds.
    static bool IsReadable(int start, int count);
    // Whether a write without key word may go to start ... start + count - 1.
    static bool IsPlainWritable(int start, int count);
    // Whether a write to start must carry the write key word (the factory areas).
    static bool IsKeyed(int start);
    // Whether keyed data for start ... start + count - 1 lies in one factory area.
    static bool IsKeyedWritable(int start, int count);

    // Whether the meter accepts these values at start ... (checked together, so that both
    // words of a 32-bit limit are judged as one number). Out-of-range values are refused.
    bool ValuesAccepted(int start, const std::vector<int>& values) const;

private:
    static int Resolve(int reg);

    std::vector<std::uint16_t> m_regs;
};
