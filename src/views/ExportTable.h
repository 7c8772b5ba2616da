#pragma once

// A view's table made fit for a spreadsheet: every value the view shows as a number followed
// by its unit ("230.00V", "0.3kWh", "1.5 %") becomes the bare number, and the unit moves to
// the text that names the value:
//
//   - the column's header, when every such value in that column has the same unit and a text
//     stands above the first of them ("Phase A" becomes "Phase A (%)"; a header that already
//     is the unit, such as "kWh", stays as it is);
//   - otherwise the label to the value's left ("Va" becomes "Va (V)", "Ia:" becomes "Ia (A):").
//
// A value with neither keeps its text as shown, so no unit is ever lost. Texts that are not a
// number and a unit (times, states, names, "3P4W") stay as they are.

#include "views/CsvExport.h"

#include <string>
#include <string_view>

// Splits "230.00V" into "230.00" and "V"; false unless the text is an optional sign, digits
// with an optional decimal part, then a unit of one word without digits (blanks around either
// are allowed).
bool SplitNumberAndUnit(std::string_view text, std::string* number, std::string* unit);

GridTexts NumbersWithUnitsInHeaders(const GridTexts& grid);
