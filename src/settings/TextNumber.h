#pragma once

#include <string>
#include <string_view>

// Numbers typed by the operator and numbers shown to the operator.
//
// A typed number is read by its leading part, with the rules of the C library's atoi and atof:
// leading white space is skipped, an optional sign and the longest number that follows are
// read, and the rest (a unit such as "V" or "s") is ignored; text without a leading number
// reads as 0. So "12abc" reads 12, "120s" reads 120 and "" reads 0. Unlike atoi and atof these
// never depend on the process locale (a Qt program sets it from the environment, which could
// make the decimal point a comma), and a number too large for the type saturates instead of
// wrapping into a small value that would then pass a range check.
namespace TextNumber {

// atoi rules: decimal digits only; saturates at the limits of long long.
long long LeadingInt(std::string_view text);

// atof rules: decimal or hexadecimal ("0x") floating-point, "inf" and "nan" included. A value
// beyond the range of double reads as an infinity of its sign; one too small reads as 0.
double LeadingDouble(std::string_view text);

// Whether the text may be read as a number at all: true when, after leading blanks, it begins
// with a number as atof reads one (an optional sign, then a digit, a point followed by a digit,
// "inf" or "nan"), and true for an empty or blank text, which reads 0 and is accepted. "abc",
// "-" and "." are not numbers; "12abc" and "2.5" are.
bool ReadsAsNumber(std::string_view text);

// The refusal of a text that is not a number: "\"abc\" is not a number!".
std::string NotANumberMessage(std::string_view text);

// x × scale turned into a register value, truncated toward zero (220.009 V × 100 gives 22000).
// A product within 1e-6 of a whole number is that number: 128.14 has no exact binary form and
// 128.14 × 100 computes as 12813.999999999998, which is 12814 and not 12813. Callers check the
// range of x first; a non-finite x gives 0.
long long ScaleTruncate(double x, int scale);

// A register shown as a signed 16-bit integer, printf "%d" (65535 gives "-1").
std::string Signed16Text(int reg);

// printf("%0.*f", decimals, x) with '.' as the decimal point whatever the locale.
std::string FormatFixed(double x, int decimals);

} // namespace TextNumber
