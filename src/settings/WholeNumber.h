#pragma once

#include <string>
#include <string_view>

// Numbers typed by the operator, read whole.
//
// The whole text must read as one number. Leading and trailing blanks may surround it, and so
// may the field's own unit as the form shows it ("V", "kWh", "S"; letters compared without
// regard to case). Anything else is refused before anything is sent: "12abc", "230,5", "0x10",
// "nan", "inf", "5=6". A whole-number field also refuses a fraction or an exponent ("5.9",
// "2e3"); a real field takes "220.5", ".5", "5." and "2.2e2". A text that holds only blanks is
// empty. A whole number beyond long long saturates at its limit, so the field's own range check
// refuses it with its own message; a real beyond double ("1e309") is refused as not a number.
// Nothing here depends on the process locale.
namespace WholeNumber {

enum class Shape
{
    Whole,
    Real
};

enum class Status
{
    Ok,
    Empty,
    NotANumber,
    NotWhole
};

struct Reading
{
    Status status = Status::Empty;
    double value = 0.0;  // the number, for Real and Whole alike
    long long whole = 0; // the number, for Whole (saturated at the limits of long long)
    bool Ok() const { return status == Status::Ok; }
};

Reading Read(std::string_view text, Shape shape, std::string_view unit = {});

// The refusal texts: customer forms and krv68ctl speak English, the factory forms Chinese.
enum class Language
{
    English,
    Chinese
};

// "\"12abc\" is not a number!", "Please enter a number!", "\"5.9\" is not a whole number!";
// in Chinese "“12abc”不是数字!", "请输入数值!", "“5.9”不是整数!". Empty for Status::Ok.
std::string RefusalMessage(const Reading& reading, std::string_view text,
                           Language language = Language::English);

} // namespace WholeNumber
