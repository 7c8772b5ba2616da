/*
 * Converts the alarm block between its 19 registers and a grid of sixteen fields. The kLimits
 * table drives all three methods. Layout makes one row per limit with a value field and a delay
 * field, Decode walks the table to make the texts, and Validate walks it in the same order, so
 * limit i has its value at field 2*i and its delay at field 2*i + 1. The two combos come after the
 * fourteen limit fields.
 */
#include "AlarmParamCodec.h"

#include "TextNumber.h"

#include <array>
#include <cstdint>

namespace {

// One limit with its delay: the value sits in `reg` (and reg + 1 for a 32-bit one, high
// word), the delay in the register after it.
struct Limit
{
    const char* label; // grid row label
    const char* key;
    int reg; // index in the block
    bool wide;
    int scale;
    int decimals;
    const char* unit;
    double low; // accepted: low <= x <= high, or x == 0
    double high;
    const char* valueMessage;
    const char* delayMessage;

    // A 32-bit limit takes two registers, so its delay sits at reg + 2. For example, the current
    // upper limit at offset 4 has its delay at offset 6.
    constexpr std::size_t DelayReg() const
    {
        return static_cast<std::size_t>(reg) + (wide ? 2 : 1);
    }
};

// The order must match the Field enum, because fields are indexed 2*i. Each reg is an offset from
// kStart, so 0 is register 220 and 14 is register 234.
constexpr std::array<Limit, 7> kLimits = {{
    {"Voltage Upper limit", "volt_upper", 0, false, 100, 2, "V", 110, 400,
     "Value of Voltage Upper limit setting range 110.00V ~ 400.00V!",
     "Delay time of Voltage Upper limit setting range 0s ~ 120s!"},
    {"Voltage Lower limit", "volt_lower", 2, false, 100, 2, "V", 110, 400,
     "Value of Voltage Lower limit setting range 110.00V ~ 400.00V!",
     "Delay time of Voltage Lower limit setting range 0s ~ 120s!"},
    {"Current Upper limit", "curr_upper", 4, true, 10, 1, "A", 1, 60000,
     "Value of Current Upper limit setting range 1.0A ~ 60000.0A!",
     "Delay time of Current Upper limit setting range 0s ~ 120s!"},
    {"Current Lower limit", "curr_lower", 7, true, 10, 1, "A", 1, 60000,
     "Value of Current Lower limit setting range 1.0A ~ 60000.0A!",
     "Delay time of Current Lower limit setting range 0s ~ 120s!"},
    {"Frequency Upper limit", "freq_upper", 10, false, 100, 2, "Hz", 45, 65,
     "Value of Frequency Upper limit setting range 45.00Hz ~ 65.00Hz!",
     "Delay time of Frequency Upper limit setting range 0s ~ 120s!"},
    {"Frequency Lower limit", "freq_lower", 12, false, 100, 2, "Hz", 45, 65,
     "Value of Frequency Lower limit setting range 45.00Hz ~ 65.00Hz!",
     "Delay time of Frequency Lower limit setting range 0s ~ 120s!"},
    {"Power Upper limit", "power_upper", 14, true, 10, 1, "kW", 0.1, 40000,
     "Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!",
     "Delay time of Power Upper limit setting range 0s ~ 120s!"},
}};

// Upper and lower limits of one quantity (indices into kLimits): the upper one must be the
// greater, unless either is 0 (off).
struct LimitPair
{
    std::size_t upper;
    std::size_t lower;
    const char* message;
};

// The indices point into kLimits. Validate checks a pair when it reaches the lower limit, and by
// then the upper one, which comes earlier in the table, has already been scaled.
constexpr std::array<LimitPair, 3> kPairs = {{
    {0, 1, "Value of Voltage Upper limit should > Value of Voltage Lower limit!"},
    {2, 3, "Value of Current Upper limit should > Value of Current Lower limit!"},
    {4, 5, "Value of Frequency Upper limit should > Value of Frequency Lower limit!"},
}};

// The delays show as "5s".
constexpr const char* kDelayUnit = "s";

constexpr int kPhaseLossReg = 17;
constexpr int kDi1OffReg = 18;

} // namespace

const GridLayout& AlarmParamCodec::Layout() const
{
    // The layout is built on the first call and shared after that. Validate reads its fields to
    // get the combo lists.
    static const GridLayout layout = [] {
        GridLayout l;
        l.headers = {"Item", "Initial value", "Initial value", "Setting value", "Setting value"};
        l.rowLabels.push_back(" ");
        for (const Limit& limit : kLimits)
            l.rowLabels.push_back(limit.label);
        l.rowLabels.push_back("Voltage Phase lose");
        l.rowLabels.push_back("DI1 OFF");
        l.readOnlyColumns = {1, 2};
        l.firstColumnWidth = 150;
        // Row 1 is a sub-header. Limit i sits in grid row i + 2, and the combos in rows 9 and 10.
        l.staticCells = {{1, 1, "Value", CellKind::Text},
                         {1, 2, "Delay time", CellKind::Text},
                         {1, 3, "Value", CellKind::Numeric},
                         {1, 4, "Delay time", CellKind::Numeric}};
        int row = 2;
        for (const Limit& limit : kLimits) {
            l.fields.push_back({limit.key, row, 1, 3, CellKind::Text, {}, {}, 0, ""});
            l.fields.push_back(
                {std::string(limit.key) + "_delay", row, 2, 4, CellKind::Text, {}, {}, 0, ""});
            ++row;
        }
        l.fields.push_back({"phase_loss", 9, 1, 3, CellKind::Combo, {"ON", "OFF"}, {}, 0, ""});
        l.fields.push_back({"di1_off", 10, 1, 3, CellKind::Combo, {"OFF", "ON"}, {}, 0, ""});
        return l;
    }();
    return layout;
}

FieldValues AlarmParamCodec::Decode(std::span<const int> regs) const
{
    if (regs.size() < kCount)
        return {};
    FieldValues values(kFieldCount);
    std::size_t field = 0;
    for (const Limit& limit : kLimits) {
        const auto reg = static_cast<std::size_t>(limit.reg);
        // Each word is masked to 16 bits, and for a wide limit the second register is the high
        // word. For example, 0x86A0 and 0x0001 give 100000, which × 0.1 is 10000.0 A.
        std::uint32_t raw = static_cast<std::uint32_t>(regs[reg]) & 0xFFFF;
        if (limit.wide)
            raw |= (static_cast<std::uint32_t>(regs[reg + 1]) & 0xFFFF) << 16;
        const double value = raw * (limit.scale == 100 ? 0.01 : 0.1);
        values[field++].text = TextNumber::FormatFixed(value, limit.decimals) + limit.unit;
        values[field++].text = TextNumber::Signed16Text(regs[limit.DelayReg()]) + "s";
    }
    // Each combo position is the raw register value. So 0 means "ON" for phase loss but "OFF" for
    // DI1, following the order of each list.
    values[kPhaseLoss].pos = regs[kPhaseLossReg] & 0xFFFF;
    values[kDi1Off].pos = regs[kDi1OffReg] & 0xFFFF;
    return values;
}

SetOutcome AlarmParamCodec::Validate(const FieldValues& in, std::span<const int>) const
{
    // Every one of the 19 registers gets its value from the fields; nothing is carried over from a
    // read.
    std::vector<int> regs(kCount, 0);
    // The scaled integers are kept so the pair check compares the truncated values the meter will
    // hold, not the typed reals.
    std::array<long long, kLimits.size()> scaled{};
    for (std::size_t i = 0; i < kLimits.size(); ++i) {
        const Limit& limit = kLimits[i];
        const int field = static_cast<int>(2 * i);
        double x = 0.0;
        if (auto refusal = ReadReal(ValueAt(in, field).text, limit.unit, &x))
            return *refusal;
        // 0 is accepted outside the range because it switches the limit off. For example, 50 V is
        // refused for a voltage limit, but 0 is not.
        if (!((x >= limit.low && x <= limit.high) || x == 0))
            return Refuse(limit.valueMessage);
        // The value is scaled and truncated, so 230.456 V with scale 100 becomes 23045.
        scaled[i] = TextNumber::ScaleTruncate(x, limit.scale);
        long long delay = 0;
        if (auto refusal = ReadWhole(ValueAt(in, field + 1).text, kDelayUnit, &delay))
            return *refusal;
        if (delay < 0 || delay > 120)
            return Refuse(limit.delayMessage);

        const auto reg = static_cast<std::size_t>(limit.reg);
        // For example, 60000.0 A becomes 600000 = 0x927C0, which is written as 0x27C0 and then
        // 0x0009.
        regs[reg] = static_cast<int>(scaled[i] & 0xFFFF);
        if (limit.wide)
            regs[reg + 1] = static_cast<int>((scaled[i] >> 16) & 0xFFFF);
        regs[limit.DelayReg()] = static_cast<int>(delay);

        // Equal limits are refused, and a 0 on either side skips the check. Power has no pair.
        for (const LimitPair& pair : kPairs) {
            if (pair.lower != i)
                continue;
            const long long upper = scaled[pair.upper];
            const long long lower = scaled[pair.lower];
            if (upper != 0 && lower != 0 && upper <= lower)
                return Refuse(pair.message);
        }
    }

    // The combos are checked after all the limits, so a bad limit is reported first.
    const auto& fields = Layout().fields;
    const int phaseLoss = ValueAt(in, kPhaseLoss).pos;
    if (!InList(fields[kPhaseLoss], phaseLoss))
        return RefuseChoice("Voltage Phase lose");
    const int di1Off = ValueAt(in, kDi1Off).pos;
    if (!InList(fields[kDi1Off], di1Off))
        return RefuseChoice("DI1 OFF");
    regs[kPhaseLossReg] = phaseLoss;
    regs[kDi1OffReg] = di1Off;
    return WriteOf(kStart, std::move(regs));
}
