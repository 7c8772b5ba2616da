#pragma once

#include "settings/SettingBlock.h"
#include "settings/WholeNumber.h"

#include <span>
#include <string>
#include <string_view>

// The message boxes of the factory forms and dialogs (caption "警告"), and the check that a
// keyed write reached the meter.

// A refusal with the caption "警告".
SetOutcome FactoryRefuse(std::string text, Refusal::Icon icon = Refusal::Exclamation);

// A typed number refused as the reading says ("“12abc”不是数字!", "请输入数值!", "“5.9”不是整数!"
// on the factory forms; krv68ctl's English texts with Language::English), caption "警告",
// exclamation icon.
SetOutcome FactoryNumberRefusal(const WholeNumber::Reading& reading, std::string_view text,
                                WholeNumber::Language language);

// "写入失败!" ("警告", stop icon): the read-back after a write shows other values than were sent.
Refusal WriteFailedRefusal();

// A function-16 write of these registers from start.
SetOutcome WriteOutcome(int start, std::vector<int> values);

// Whether a read of the block a keyed write went to (readBack[0] is the write's start
// register) holds the data the write carried after its key word. False when the read is
// shorter than the data.
bool KeyedWriteConfirmed(const RegisterWrite& write, std::span<const int> readBack);
