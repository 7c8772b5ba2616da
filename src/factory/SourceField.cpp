#include "SourceField.h"

#include <cmath>
#include <limits>

namespace Calib {

SourceField ReadSourceField(std::string_view text, bool volts, WholeNumber::Language language)
{
    WholeNumber::Reading r = WholeNumber::Read(text, WholeNumber::Shape::Real, volts ? "V" : "A");
    // A source setting is a size: below zero, or zero volts, it is no setting at all. One that
    // does not fit a float is as meaningless.
    const bool fits = r.Ok() && std::fabs(r.value) <= std::numeric_limits<float>::max();
    if (r.Ok() && (!fits || r.value < 0 || (volts && r.value == 0)))
        r.status = WholeNumber::Status::NotANumber;
    SourceField field;
    if (!r.Ok()) {
        field.refusal = WholeNumber::RefusalMessage(r, text, language);
        return field;
    }
    field.value = static_cast<float>(r.value);
    return field;
}

} // namespace Calib
