/*
 * Holds the meter's 65536 holding registers as 16-bit words and decides what a Modbus request may
 * read or write. The constructor loads user defaults, calibration defaults, the serial number and
 * the versions. Get and Set guard the range and fold the CT setting register onto the CT ratio's
 * storage; the 32-bit helpers put the low word first. The area tables answer whether a span of
 * registers lies wholly inside one readable, plainly writable or keyed area. ValuesAccepted checks
 * the values of a write against per-register limits before anything is stored.
 */
#include "RegisterBank.h"

#include "SimRegisters.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace {

// An inclusive range of register numbers.
struct Area
{
    int first;
    int last;
};

// What a read may touch.
constexpr std::array<Area, 7> kReadable = {{
    {0, SimReg::kMeasureEnd},
    {SimReg::kAddress, SimReg::kConfigEnd},
    {SimReg::kCalibEnable, SimReg::kCalibEnable + 1},
    {SimReg::kDemand, SimReg::kDemandEnd},
    {SimReg::kThd, SimReg::kHarmonicsEnd},
    {SimReg::kCoefficients, SimReg::kFactoryEnd},
    {SimReg::kSerial, SimReg::kHardwareVersion},
}};

// What a plain write may touch: the transformer ratios, the user parameters, the commands
// at 251 and 252 and the energy presets.
constexpr std::array<Area, 2> kPlainWritable = {{
    {SimReg::kCtRatio, SimReg::kPtRatio},
    {SimReg::kAddress, SimReg::kConfigEnd},
}};

// Factory areas: every write here carries the key word ahead of its data.
constexpr std::array<Area, 3> kKeyed = {{
    {SimReg::kCalibEnable, SimReg::kCalibEnable},
    {SimReg::kCoefficients, SimReg::kRelayOption},
    {SimReg::kSerial, SimReg::kRestoreFactory},
}};

// True only when the whole span start..start+count-1 fits inside a single area. A span that
// straddles two adjacent areas is refused, even if each part alone would pass.
template <std::size_t N> bool InOneArea(const std::array<Area, N>& areas, int start, int count)
{
    const int last = start + count - 1;
    return std::any_of(areas.begin(), areas.end(),
                       [&](const Area& a) { return start >= a.first && last <= a.last; });
}

// The thirteen default coefficients, in the order Compute reads them: three voltage, three current
// and three power gains, one value Compute does not use, then three line-voltage gains.
constexpr int kGainDefaults[13] = {18500, 18500, 18500, 15400, 15400, 15400, 18000,
                                   18000, 18000, 1521,  18500, 18500, 18500};

} // namespace

// Values are 16-bit words, all zero until the defaults below fill their registers.
RegisterBank::RegisterBank() : m_regs(65536, 0)
{
    LoadUserDefaults();
    LoadCalibrationDefaults();
    Set32(SimReg::kSerial, 68012345u);
    Set(SimReg::kSoftwareVersion, 0x1005); // V1.0.5
    Set(SimReg::kHardwareVersion, 0x2100); // V2.1.0
}

// The CT setting register is an alias: reads and writes of it reach the CT ratio's word, so the
// two always show the same value.
int RegisterBank::Resolve(int reg)
{
    return reg == SimReg::kCtSetting ? SimReg::kCtRatio : reg;
}

int RegisterBank::Get(int reg) const
{
    // Out-of-range numbers read as 0 and writes to them are dropped, so callers need not check.
    if (reg < 0 || reg > 65535)
        return 0;
    return m_regs[static_cast<std::size_t>(Resolve(reg))];
}

void RegisterBank::Set(int reg, int value)
{
    if (reg < 0 || reg > 65535)
        return;
    // Only the low 16 bits are kept: -1 stores 0xFFFF, which GetSigned turns back into -1.
    m_regs[static_cast<std::size_t>(Resolve(reg))] = static_cast<std::uint16_t>(value & 0xFFFF);
}

std::uint32_t RegisterBank::Get32(int lowReg) const
{
    // The low word comes first: registers holding 0x4321 and 0x0100 read as 0x01004321.
    return static_cast<std::uint32_t>(Get(lowReg)) |
           (static_cast<std::uint32_t>(Get(lowReg + 1)) << 16);
}

void RegisterBank::Set32(int lowReg, std::uint32_t value)
{
    Set(lowReg, static_cast<int>(value & 0xFFFF));
    Set(lowReg + 1, static_cast<int>(value >> 16));
}

void RegisterBank::SetSigned32(int lowReg, std::int64_t value)
{
    // Saturates at the int32 range, then stores the two's complement. For example, -10 becomes
    // 0xFFFFFFF6, with low word 0xFFF6 and high word 0xFFFF.
    value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    Set32(lowReg, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}

int RegisterBank::GetSigned(int reg) const
{
    const int v = Get(reg);
    return v >= 0x8000 ? v - 0x10000 : v;
}

void RegisterBank::LoadUserDefaults()
{
    Set(SimReg::kAddress, 1);
    Set(SimReg::kCtRatio, 1);
    Set(SimReg::kPtRatio, 1);
    Set(SimReg::kWiring, 0); // 3P4W
    Set(203, 0);
    Set(204, 0);
    Set(SimReg::kBaud, 1); // 9600
    for (int i = 0; i < 3; ++i)
        Set(SimReg::kPairing + i, i + 1); // each voltage with its own current, forward
    for (int reg = SimReg::kRelayMode1; reg <= SimReg::kRelayTime2; ++reg)
        Set(reg, 0); // remote control, no return time
    // The nineteen alarm parameters are written in order from kAlarmParams.
    const int alarm[19] = {26400, 0, 17600, 0, 0, 0, 0, 0, 0, 0, 5500, 0, 4500, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 19; ++i)
        Set(SimReg::kAlarmParams + i, alarm[i]);
}

void RegisterBank::LoadCalibrationDefaults()
{
    for (int i = 0; i < 13; ++i)
        Set(SimReg::kCoefficients + i, kGainDefaults[i]);
    // Every register between the coefficients and the phase factors is cleared.
    for (int reg = SimReg::kCoefficients + 13; reg < SimReg::kPhaseFactors; ++reg)
        Set(reg, 0);
    for (int i = 0; i < 3; ++i) {
        Set(SimReg::kPhaseFactors + 2 * i, 25000);
        Set(SimReg::kPhaseFactors + 2 * i + 1, 0);
    }
    // Zones are in register units, in the order Compute uses them: energy counting per phase,
    // phase voltage (x100), phase current (x1000), then neutral. The value 100 blanks any voltage
    // under 1.00 V.
    const int deadZones[10] = {50, 50, 50, 100, 100, 100, 10, 10, 10, 30};
    for (int i = 0; i < 10; ++i)
        Set(SimReg::kDeadZones + i, deadZones[i]);
    Set(SimReg::kCurrentClass, 0); // 5 A
    Set(SimReg::kRelayOption, 1);  // relays fitted
}

bool RegisterBank::IsReadable(int start, int count)
{
    return InOneArea(kReadable, start, count);
}

bool RegisterBank::IsPlainWritable(int start, int count)
{
    return InOneArea(kPlainWritable, start, count);
}

bool RegisterBank::IsKeyed(int start)
{
    return InOneArea(kKeyed, start, 1);
}

bool RegisterBank::IsKeyedWritable(int start, int count)
{
    // With no registers, only the start address must lie in a keyed area, because InOneArea alone
    // would test an empty span.
    return count == 0 ? IsKeyed(start) : InOneArea(kKeyed, start, count);
}

// Checks a write of values at start against each register's limits. Every rule is judged by the
// value the register would hold after the write, so registers outside the write count with their
// stored value.
bool RegisterBank::ValuesAccepted(int start, const std::vector<int>& values) const
{
    const int end = start + static_cast<int>(values.size());
    auto touched = [&](int reg) { return reg >= start && reg < end; };
    auto value = [&](int reg) {
        return touched(reg) ? (values[static_cast<std::size_t>(reg - start)] & 0xFFFF) : Get(reg);
    };
    // A 32-bit limit combines the new and stored halves: writing just the high word 225 pairs it
    // with the stored 224.
    auto value32 = [&](int low) {
        return static_cast<long>(value(low)) | (static_cast<long>(value(low + 1)) << 16);
    };
    auto in = [](long v, long lo, long hi) { return v >= lo && v <= hi; };
    // A limit of 0 switches its alarm off.
    auto limit = [&](long v, long lo, long hi) { return v == 0 || in(v, lo, hi); };

    struct Rule
    {
        int reg;
        int words;
        std::function<bool(long)> ok;
    };
    const auto delay = [&](long v) { return in(v, 0, 120); };
    const auto choice = [&](long v) { return in(v, 0, 1); }; // a two-item list position
    // Bits 2-14 must be clear and bits 0-1 nonzero, while bit 15 (reversal) may be set. So 0x8002
    // passes and 0 fails.
    const auto pairing = [](long v) { return (v & 0x7FFC) == 0 && (v & 3) != 0; };
    const auto command = [](long v) { return v == SimReg::kCommand; };
    const std::vector<Rule> rules = {
        {SimReg::kCtRatio, 1, [&](long v) { return in(v, 1, 10000); }},
        {SimReg::kCtSetting, 1, [&](long v) { return in(v, 1, 10000); }},
        {SimReg::kPtRatio, 1, [&](long v) { return v >= 1; }},
        {SimReg::kAddress, 1, [&](long v) { return in(v, 1, 247); }},
        {SimReg::kWiring, 1, choice},
        {SimReg::kBaud, 1, choice},
        {SimReg::kPairing, 1, pairing},
        {SimReg::kPairing + 1, 1, pairing},
        {SimReg::kPairing + 2, 1, pairing},
        {SimReg::kRelayMode1, 1, choice},
        {SimReg::kRelayTime1, 1, delay},
        {SimReg::kRelayMode2, 1, choice},
        {SimReg::kRelayTime2, 1, delay},
        {220, 1, [&](long v) { return limit(v, 11000, 40000); }},
        {221, 1, delay},
        {222, 1, [&](long v) { return limit(v, 11000, 40000); }},
        {223, 1, delay},
        {224, 2, [&](long v) { return limit(v, 10, 600000); }},
        {226, 1, delay},
        {227, 2, [&](long v) { return limit(v, 10, 600000); }},
        {229, 1, delay},
        {230, 1, [&](long v) { return limit(v, 4500, 6500); }},
        {231, 1, delay},
        {232, 1, [&](long v) { return limit(v, 4500, 6500); }},
        {233, 1, delay},
        {234, 2, [&](long v) { return limit(v, 1, 400000); }},
        {236, 1, delay},
        {237, 1, choice},
        {238, 1, choice},
        {SimReg::kDemandClear, 1, command},
        {SimReg::kEnergyClear, 1, [&](long v) { return v == SimReg::kEnergyClearCommand; }},
        {SimReg::kCalibEnable, 1, command},
        {SimReg::kCurrentClass, 1, choice},
        {SimReg::kRelayOption, 1, choice},
        {SimReg::kRestoreUser, 1, command},
        {SimReg::kRestoreFactory, 1, command},
    };
    // A rule applies when the write touches any of its words. The first failing rule rejects the
    // whole write, and registers without a rule are accepted as they are.
    for (const Rule& rule : rules) {
        const bool hit = touched(rule.reg) || (rule.words == 2 && touched(rule.reg + 1));
        if (!hit)
            continue;
        const long v = rule.words == 2 ? value32(rule.reg) : value(rule.reg);
        if (!rule.ok(v))
            return false;
    }
    return true;
}
