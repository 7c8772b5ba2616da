#pragma once

#include "settings/SettingBlock.h"

#include <optional>
#include <span>
#include <string_view>

// The meter's system configuration, registers 1033-1034: the current class (0 = "5A",
// 1 = "1A") and the relay option (1 = fitted). Only bit 0 of each counts. The write is keyed:
// 52, class, relay flag from 1033.
inline constexpr int kSystemConfigStart = 1033;
inline constexpr int kSystemConfigCount = 2;

// The current-class list, in list order (the list position is the register value).
inline constexpr const char* kCurrentClassTexts[] = {"5A", "1A"};

struct SystemConfig
{
    int currentClass = 0; // list position
    bool relay = false;
};

// From a read of the block (regs[0] is register 1033); nothing when regs is short.
std::optional<SystemConfig> DecodeSystemConfig(std::span<const int> regs);

// The list position of the current class the combo box shows ("5A" or "1A", blanks around it
// and the case of the letter ignored), or -1 for any other text, an empty one included.
int CurrentClassPosition(std::string_view text);

// The keyed write of the class at list position classPos and the relay flag. A position that
// is not in the list (nothing chosen) is refused with "请选择电流等级!": the meter would
// otherwise be switched to 1 A without anyone asking for it.
SetOutcome SystemConfigWrite(int classPos, bool relay);
