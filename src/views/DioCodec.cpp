/*
 * Turns the replies of the digital I/O form into lamp states, value lists and export rows. It also
 * holds the small rules the form applies between ticks: the request toggle and the relay test
 * order. The decoders return nothing for a short reply; the list and export helpers carry that on
 * as an empty list or as empty state cells.
 */
#include "DioCodec.h"

namespace {

// Gives both lamps of one group as named values: 1.0 with "ON" or 0.0 with "OFF", and no unit. An
// empty optional gives an empty list.
std::vector<DecodedValue> ListLamps(const std::optional<DioLamps>& lamps,
                                    const char* const (&names)[2])
{
    std::vector<DecodedValue> values;
    if (!lamps)
        return values;
    for (int i = 0; i < 2; ++i) {
        const bool on = (*lamps)[i];
        values.push_back({names[i], on ? 1.0 : 0.0, "", on ? "ON" : "OFF"});
    }
    return values;
}

} // namespace

std::optional<DioLamps> DecodeRelayLamps(std::span<const int> regs)
{
    if (!ReplyCovers(static_cast<int>(regs.size()), kDioRelayStateBlock.count))
        return std::nullopt;
    // Only the two lowest bits count. A word of 6 (binary 110) gives DO0 off and DO1 on; higher
    // bits are ignored.
    const unsigned word = Reg16(regs[0]);
    return DioLamps{(word & 1u) != 0, (word & 2u) != 0};
}

std::optional<DioLamps> DecodeInputLamps(std::span<const int> bits)
{
    if (!ReplyCovers(static_cast<int>(bits.size()), kDioInputsBlock.count))
        return std::nullopt;
    // Each input arrives as its own element and only bit 0 of each is read, so an element of 2
    // counts as off.
    return DioLamps{(bits[0] & 1) != 0, (bits[1] & 1) != 0};
}

const char* RelayCheckText(bool checked)
{
    return checked ? "ON" : "OFF";
}

int NextDioToggle(int toggle)
{
    // % keeps the sign of a negative operand, so the correction brings it into range. -1 gives 0;
    // -2 gives (-1)%2 = -1, then 1; 5 gives 0.
    const int t = (toggle + 1) % 2;
    return t < 0 ? t + 2 : t;
}

std::array<CoilWrite, 4> RelayTestSequence(bool relay0, bool relay1)
{
    // Each coil is written twice with the same wanted state, in the order 0, 1, 0, 1.
    return {{{0, relay0}, {1, relay1}, {0, relay0}, {1, relay1}}};
}

std::vector<DecodedValue> ListRelayValues(std::span<const int> regs)
{
    return ListLamps(DecodeRelayLamps(regs), kDioRelayLabels);
}

std::vector<DecodedValue> ListInputValues(std::span<const int> bits)
{
    return ListLamps(DecodeInputLamps(bits), kDioInputLabels);
}

std::vector<std::vector<std::string>> DioExportRows(const std::optional<DioLamps>& inputs,
                                                    const std::optional<DioLamps>& relays)
{
    // A header row, then two input rows and two relay rows. A group no reply has set still gets
    // its rows, with an empty state cell.
    std::vector<std::vector<std::string>> rows{{"Group", "Item", "State (1 = ON)"}};
    const auto state = [](const std::optional<DioLamps>& lamps, int i) -> std::string {
        return lamps ? ((*lamps)[i] ? "1" : "0") : "";
    };
    for (int i = 0; i < 2; ++i)
        rows.push_back({kDioInputGroup, kDioInputLabels[i], state(inputs, i)});
    for (int i = 0; i < 2; ++i)
        rows.push_back({kDioRelayGroup, kDioRelayLabels[i], state(relays, i)});
    return rows;
}
