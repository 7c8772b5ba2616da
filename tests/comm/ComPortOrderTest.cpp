// The order of Windows port names in the connection dialog.

#include "ComPortOrder.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// One row of the table: a label printed when the row fails, the names in the order the system
// lists them, and the order the dialog must show.
struct OrderCase
{
    const char* what;
    Names given;
    Names expected;
};

TEST(ComPortOrder, ComNumbersThenOtherNames)
{
    // The rows sort COM ports by number rather than by text, so COM10 comes after COM2. Case is
    // ignored and a duplicate leaves one entry. A number too long to parse sorts after every
    // parsed one. Other names such as CNCA and CNCB follow the COM ports, each group by its
    // number.
    const OrderCase cases[] = {
        {"nothing", {}, {}},
        {"by number, not by text", {"COM10", "COM2", "COM1"}, {"COM1", "COM2", "COM10"}},
        {"three digits after two", {"COM100", "COM99", "COM256"}, {"COM99", "COM100", "COM256"}},
        {"case is ignored, the name kept as listed", {"com12", "COM3"}, {"COM3", "com12"}},
        {"each name once", {"COM4", "COM4", "com4"}, {"COM4"}},
        {"virtual ports after the COM ports, by their number",
         {"CNCB10", "COM7", "CNCA2", "CNCA10"},
         {"COM7", "CNCA2", "CNCA10", "CNCB10"}},
        {"COM without a number is not a COM port", {"COM", "COM5"}, {"COM5", "COM"}},
        {"a leading zero counts as its number", {"COM010", "COM9"}, {"COM9", "COM010"}},
        {"an endless number stays last",
         {"COM99999999999999999999999", "COM2"},
         {"COM2", "COM99999999999999999999999"}},
    };
    // EXPECT_EQ does not stop the test, so every row runs even after a failure; the label names
    // the row that failed.
    for (const OrderCase& c : cases)
        EXPECT_EQ(SortComPortNames(c.given), c.expected) << c.what;
}

} // namespace
