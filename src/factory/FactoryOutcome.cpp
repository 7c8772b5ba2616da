/*
 * Builds the SetOutcome and Refusal values the factory forms and dialogs act on, each under the
 * caption "警告". It also checks a keyed write against its read-back.
 */
#include "FactoryOutcome.h"

#include <utility>

namespace {

constexpr const char* kFactoryCaption = "警告";

} // namespace

SetOutcome FactoryRefuse(std::string text, Refusal::Icon icon)
{
    SetOutcome outcome;
    outcome.status = SetOutcome::Refused;
    outcome.refusal = {std::move(text), kFactoryCaption, icon};
    return outcome;
}

SetOutcome FactoryNumberRefusal(const WholeNumber::Reading& reading, std::string_view text,
                                WholeNumber::Language language)
{
    return FactoryRefuse(WholeNumber::RefusalMessage(reading, text, language));
}

Refusal WriteFailedRefusal()
{
    return {"写入失败!", kFactoryCaption, Refusal::Stop};
}

SetOutcome WriteOutcome(int start, std::vector<int> values)
{
    SetOutcome outcome;
    outcome.status = SetOutcome::Write;
    outcome.write = {start, std::move(values)};
    return outcome;
}

// values[0] is the key word, so data register i is compared with values[i + 1], on the low 16
// bits. For example, the write {52, 100, 10} against the read {100, 10, 7} gives true, because
// extra read-back entries are ignored. An empty write gives false, and a write holding only the
// key gives true.
bool KeyedWriteConfirmed(const RegisterWrite& write, std::span<const int> readBack)
{
    if (write.values.empty())
        return false;
    const std::size_t data = write.values.size() - 1;
    if (readBack.size() < data)
        return false;
    for (std::size_t i = 0; i < data; ++i) {
        if ((readBack[i] & 0xFFFF) != (write.values[i + 1] & 0xFFFF))
            return false;
    }
    return true;
}
