#pragma once

#include "settings/WholeNumber.h"

#include <optional>
#include <string>
#include <string_view>

// A field of the standard-source dialog (标准源设置) as typed: one number, its unit ("V" or
// "A") and blanks allowed around it. Not a number, "nan" or "inf", a negative value and a zero
// voltage are refused with the texts of every typed number ("“-1”不是数字!", "请输入数值!").
namespace Calib {

struct SourceField
{
    std::optional<float> value;
    std::string refusal; // when there is no value
};

SourceField ReadSourceField(std::string_view text, bool volts,
                            WholeNumber::Language language = WholeNumber::Language::Chinese);

} // namespace Calib
