// The reader of numbers typed by the operator against a second reading of the same rule,
// written another way: a regular expression for the shape, the C library's strtod and strtoll
// for the value. They must agree on every text: whether it is a number, whole or not, and
// which number it is.

#include "settings/WholeNumber.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

const char* const kUnits[] = {"", "V", "kWh", "S", "Hz", "kW"};

struct Reference
{
    WholeNumber::Status status = WholeNumber::Status::Empty;
    double value = 0.0;
    long long whole = 0;
};

// Blanks, the number, blanks, the unit (any case) or nothing, blanks.
std::regex MakeShape(const std::string& unit)
{
    const std::string pattern =
        std::string(R"(^[ \t\n\v\f\r]*([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?))") +
        R"([ \t\n\v\f\r]*)" + (unit.empty() ? "" : "(" + unit + ")?") + R"([ \t\n\v\f\r]*$)";
    return std::regex(pattern, std::regex::icase);
}

const std::regex& ShapeFor(const std::string& unit)
{
    static const std::vector<std::regex> shapes = [] {
        std::vector<std::regex> all;
        for (const char* u : kUnits)
            all.push_back(MakeShape(u));
        return all;
    }();
    for (std::size_t i = 0; i < std::size(kUnits); ++i)
        if (unit == kUnits[i])
            return shapes[i];
    return shapes[0];
}

Reference ReadByReference(const std::string& text, const std::string& unit, bool wholeShape)
{
    Reference ref;
    static const std::regex blank(R"(^[ \t\n\v\f\r]*$)");
    if (std::regex_match(text, blank))
        return ref;
    const std::regex& shape = ShapeFor(unit);
    std::smatch m;
    if (!std::regex_match(text, m, shape)) {
        ref.status = WholeNumber::Status::NotANumber;
        return ref;
    }
    const std::string number = m[1].str();
    if (wholeShape) {
        if (number.find_first_of(".eE") != std::string::npos) {
            ref.status = WholeNumber::Status::NotWhole;
            return ref;
        }
        errno = 0;
        ref.whole = std::strtoll(number.c_str(), nullptr, 10); // saturates, as the reader does
        ref.status = WholeNumber::Status::Ok;
        return ref;
    }
    errno = 0;
    ref.value = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE && std::fabs(ref.value) >= 1.0) {
        ref.status = WholeNumber::Status::NotANumber;
        return ref;
    }
    ref.status = WholeNumber::Status::Ok;
    return ref;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // First byte: the unit and the shape; the rest, kept short for the regular expression.
    if (size < 1 || size > 80)
        return 0;
    const std::string unit = kUnits[data[0] % std::size(kUnits)];
    const bool wholeShape = (data[0] / std::size(kUnits)) % 2 == 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (text.find('\0') != std::string::npos)
        return 0; // strtod stops there; the reader does not, and no form holds one

    const WholeNumber::Reading r = WholeNumber::Read(
        text, wholeShape ? WholeNumber::Shape::Whole : WholeNumber::Shape::Real, unit);
    const Reference ref = ReadByReference(text, unit, wholeShape);
    if (r.status != ref.status)
        __builtin_trap();
    if (r.status != WholeNumber::Status::Ok)
        return 0;
    if (!std::isfinite(r.value))
        __builtin_trap();
    if (wholeShape && r.whole != ref.whole)
        __builtin_trap();
    if (!wholeShape) {
        // Below the normal doubles the reader gives 0 where strtod may give a subnormal.
        const bool bothTiny = std::fabs(r.value) < DBL_MIN && std::fabs(ref.value) < DBL_MIN;
        if (r.value != ref.value && !bothTiny)
            __builtin_trap();
    }
    return 0;
}
