#pragma once

#include "settings/SettingBlock.h"

#include <span>
#include <string>
#include <string_view>

// The message boxes of the factory forms and dialogs (caption "警告"), and the check that a
// keyed write reached the meter.

// A refusal with the caption "警告".
SetOutcome FactoryRefuse(std::string text, Refusal::Icon icon = Refusal::Exclamation);

// A typed setting that does not begin with a number: "\"abc\" is not a number!" ("警告",
// exclamation icon).
SetOutcome FactoryNotANumber(std::string_view text);

// "写入失败!" ("警告", stop icon): the read-back after a write shows other values than were sent.
Refusal WriteFailedRefusal();

// A function-16 write of these registers from start.
SetOutcome WriteOutcome(int start, std::vector<int> values);

// Whether a read of the block a keyed write went to (readBack[0] is the write's start
// register) holds the data the write carried after its key word. False when the read is
// shorter than the data.
bool KeyedWriteConfirmed(const RegisterWrite& write, std::span<const int> readBack);
