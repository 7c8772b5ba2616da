/*
 * Lays out the meter information grid, turns the serial and version registers into display texts,
 * and builds the keyed writes for the serial number and the restore commands. Both writes pass
 * their values through WithWriteKey.
 */
#include "MeterInfoCodec.h"

#include "factory/FactoryOutcome.h"
#include "factory/FactoryWrite.h"
#include "settings/TextNumber.h"

#include <cstdint>

const GridLayout& MeterInfoLayout()
{
    static const GridLayout layout = [] {
        GridLayout l;
        l.title = "仪表信息";
        l.headers = {"项目", "当前值", "设定值"};
        l.rowLabels = {"序列号SN", "软件版本", "硬件版本"};
        l.readOnlyColumns = {1};
        l.readOnlyCells = {{2, 2}, {3, 2}};
        l.staticCells = {{2, 2, "/", CellKind::Text}, {3, 2, "/", CellKind::Text}};
        l.fields = {{"serial", 1, 1, 2, CellKind::Numeric, {}, {}, 0, "52"}};
        return l;
    }();
    return layout;
}

std::string SerialText(std::span<const int> regs)
{
    if (regs.size() < kSerialCount)
        return {};
    const auto serial = static_cast<std::uint32_t>(regs[1] & 0xFFFF) << 16 |
                        static_cast<std::uint32_t>(regs[0] & 0xFFFF);
    // The value is cast to signed, so a high word of 0x8000 or above would show as negative.
    // SerialWrite keeps typed values below that.
    return "Sn" + std::to_string(static_cast<std::int32_t>(serial));
}

std::string VersionText(int word)
{
    return "V" + std::to_string(word >> 12 & 0xF) + "." + std::to_string(word >> 8 & 0xF) + "." +
           std::to_string(word & 0xFF);
}

SetOutcome SerialWrite(std::string_view text, WholeNumber::Language language)
{
    const WholeNumber::Reading r = WholeNumber::Read(text, WholeNumber::Shape::Whole);
    if (!r.Ok())
        return FactoryNumberRefusal(r, text, language);
    const long long serial = r.whole;
    if (serial < 0 || serial > kSerialMax)
        return FactoryRefuse("序列号必须在0~2147483647之间!");
    // Within 0 to 2147483647 the high word is at most 0x7FFF, so it fits without a mask.
    const auto value = static_cast<std::uint32_t>(serial);
    return WriteOutcome(kSerialStart, WithWriteKey({static_cast<int>(value & 0xFFFF),
                                                    static_cast<int>(value >> 16)}));
}

RegisterWrite RestoreCommandWrite(int reg)
{
    // kMeterCommand gets the same key prefix as the serial write.
    return {reg, WithWriteKey({kMeterCommand})};
}
