/*
 * Turns the two system-configuration registers into a SystemConfig, maps the combo box text to its
 * list position, and builds the keyed write from a position and a relay flag. SystemConfigWrite
 * range-checks the position that CurrentClassPosition returns.
 */
#include "SystemConfigCodec.h"

#include "factory/FactoryOutcome.h"
#include "factory/FactoryWrite.h"

#include <cctype>

namespace {

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

std::optional<SystemConfig> DecodeSystemConfig(std::span<const int> regs)
{
    if (regs.size() < kSystemConfigCount)
        return std::nullopt;
    // Only bit 0 counts, so a register read as 3 gives class 1 and relay fitted.
    return SystemConfig{regs[0] & 1, (regs[1] & 1) != 0};
}

int CurrentClassPosition(std::string_view text)
{
    const std::string_view shown = Trimmed(text);
    for (int pos = 0; pos < static_cast<int>(std::size(kCurrentClassTexts)); ++pos) {
        // " 1a " trims to "1a" and matches "1A", giving position 1.
        if (SameIgnoringCase(shown, kCurrentClassTexts[pos]))
            return pos;
    }
    return -1;
}

SetOutcome SystemConfigWrite(int classPos, bool relay)
{
    if (classPos < 0 || classPos >= static_cast<int>(std::size(kCurrentClassTexts)))
        return FactoryRefuse("请选择电流等级!");
    // The range check above leaves only 0 or 1, so classPos & 1 passes it on unchanged.
    return WriteOutcome(kSystemConfigStart, WithWriteKey({classPos & 1, relay ? 1 : 0}));
}
