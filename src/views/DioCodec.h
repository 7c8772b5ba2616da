#pragma once

// The digital inputs and relay outputs: discrete inputs 0 and 1 (DI0, DI1), the relay state
// word in holding register 38 (bit 0 DO0, bit 1 DO1), and coils 0 and 1 that drive the relays.
// The form alternates the input read and the register-38 read on its timer.

#include "ViewBlock.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr RegisterBlock kDioInputsBlock{0, 2};      // function 2
inline constexpr RegisterBlock kDioRelayStateBlock{38, 1}; // function 3
inline constexpr RegisterBlock kDioCoilsBlock{0, 2};       // function 1, sent once at opening
inline constexpr int kDioPeriodMs = 500;
inline constexpr int kDioCoilWriteWaitMs = 200;

// Fixed texts of the form.
inline constexpr const char* kDioInputGroup = "Digital input";
inline constexpr const char* kDioRelayGroup = "Relay output";
inline constexpr const char* kDioRemarkGroup = "Remark";
inline constexpr const char* kDioTestButton = "Testing";
inline constexpr const char* kDioInputLabels[] = {"DI0", "DI1"};
inline constexpr const char* kDioRelayLabels[] = {"DO0", "DO1"};

// Lamp states, index 0 and 1: true lights the lamp.
using DioLamps = std::array<bool, 2>;

// DO0/DO1 from the reply to the register-38 read; nothing for a short reply.
std::optional<DioLamps> DecodeRelayLamps(std::span<const int> regs);

// DI0/DI1 from the decoded bits of the inputs reply; nothing when fewer than 2 bits came.
std::optional<DioLamps> DecodeInputLamps(std::span<const int> bits);

// The text of a relay's wanted-state check box: "ON" when ticked, "OFF" when not.
const char* RelayCheckText(bool checked);

// The request toggle: which reply the next tick expects (0: register 38, 1: the inputs).
// Starts at -1 and survives the form; any value steps into 0 or 1.
int NextDioToggle(int toggle);

// One coil write of the relay test.
struct CoilWrite
{
    int coil;
    bool on;
};

// "Testing" writes relay 0 then relay 1, and the same two again, each followed by a wait.
std::array<CoilWrite, 4> RelayTestSequence(bool relay0, bool relay1);

// DO0, DO1 (value 1 "ON", 0 "OFF"); empty for a short reply.
std::vector<DecodedValue> ListRelayValues(std::span<const int> regs);
// DI0, DI1 likewise, from the decoded input bits.
std::vector<DecodedValue> ListInputValues(std::span<const int> bits);

// The DI/DO table of an export: "Group", "Item", "State (1 = ON)", then DI0, DI1 under
// kDioInputGroup and DO0, DO1 under kDioRelayGroup, 1 lit and 0 dark; empty states for lamps
// no reply has set yet.
std::vector<std::vector<std::string>> DioExportRows(const std::optional<DioLamps>& inputs,
                                                    const std::optional<DioLamps>& relays);
