/*
 * Describes the system-info grid and maps the six registers read from 200 to field values.
 * Validate checks the edited values before it builds a write of the whole block. It takes the
 * lastRead block so that the two registers the grid does not show are written back as they were
 * read.
 */
#include "SystemInfoCodec.h"

#include "TextNumber.h"

const GridLayout& SystemInfoCodec::Layout() const
{
    // Built once on the first call. The order of the fields follows the Field enum, since Decode
    // and Validate index fields by it.
    static const GridLayout layout = [] {
        GridLayout l;
        l.title = "System info";
        l.headers = {"Item", "Initial value", "Setting value"};
        l.rowLabels = {"CT", "Wiring mode", "Device address", "Baudrate"};
        l.readOnlyColumns = {1};
        l.fields = {
            {"ct", 1, 1, 2, CellKind::Numeric, {}, {}, 0, "1"},
            {"wiring", 2, 1, 2, CellKind::Combo, {"3P4W", "3P3W"}, {}, 0, ""},
            {"addr", 3, 1, 2, CellKind::Text, {}, {}, 0, "1"},
            {"baud", 4, 1, 2, CellKind::Combo, {"4800 ", "9600 "}, {}, 1, ""},
        };
        return l;
    }();
    return layout;
}

FieldValues SystemInfoCodec::Decode(std::span<const int> regs) const
{
    if (regs.size() < kCount)
        return {};
    FieldValues values(kFieldCount);
    values[kCT].text = TextNumber::Signed16Text(regs[1]);
    values[kWiring].pos = regs[2] & 0xFFFF;
    // The address is register 200, regs[0], though its field comes third.
    values[kAddress].text = TextNumber::Signed16Text(regs[0]);
    values[kBaud].pos = regs[5] & 0xFFFF;
    return values;
}

SetOutcome SystemInfoCodec::Validate(const FieldValues& in, std::span<const int> lastRead) const
{
    const auto& fields = Layout().fields;
    long long ct = 0;
    if (auto refusal = ReadWhole(ValueAt(in, kCT).text, {}, &ct))
        return *refusal;
    if (ct > 10000 || ct < 1)
        return Refuse("CT setting range: 1 ~ 10000!");
    const int wiring = ValueAt(in, kWiring).pos;
    if (!InList(fields[kWiring], wiring))
        return RefuseChoice("Wiring mode");
    long long address = 0;
    if (auto refusal = ReadWhole(ValueAt(in, kAddress).text, {}, &address))
        return *refusal;
    if (address > 247 || address < 1)
        return Refuse("Device address setting range: 1~247!");
    const int baud = ValueAt(in, kBaud).pos;
    if (!InList(fields[kBaud], baud))
        return RefuseChoice("Baudrate");

    // Every input is checked before this point, so a bad entry is refused even when no read has
    // happened yet.
    if (lastRead.size() < kCount) {
        SetOutcome outcome;
        outcome.status = SetOutcome::NeedsRead;
        return outcome;
    }
    // The values go in register order: 200 address, 201 CT, 202 wiring, 203 and 204 from the read,
    // 205 baud.
    return WriteOf(kStart, {static_cast<int>(address), static_cast<int>(ct), wiring,
                            lastRead[3] & 0xFFFF, lastRead[4] & 0xFFFF, baud});
}
