// Widening a narrow grid column to fit its text, the other columns giving up the difference.
#include "views/ColumnFit.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// An empty floors vector means no column has a lower limit. Expected holds the widths WidenColumn
// must return.
struct Case
{
    const char* what;
    std::vector<int> widths;
    int col;
    int needed;
    std::vector<int> floors;
    std::vector<int> expected;
};

TEST(ColumnFit, WidenColumnKeepsTheTotalAndTheFloors)
{
    // Tracing "remainder": column 2 needs 125 − 82 = 43 more. Each of the four donors gives 10,
    // and the 3 left over come one each from the first three, which gives {119, 119, 125, 119,
    // 120}.
    const Case cases[] = {
        {"fits already", {130, 130, 82, 130, 130}, 2, 80, {}, {130, 130, 82, 130, 130}},
        {"even shares", {130, 130, 82, 130, 130}, 2, 122, {}, {120, 120, 122, 120, 120}},
        {"remainder", {130, 130, 82, 130, 130}, 2, 125, {}, {119, 119, 125, 119, 120}},
        {"floor stops one donor",
         {130, 100, 82, 130, 130},
         2,
         122,
         {0, 95, 0, 0, 0},
         {118, 95, 122, 118, 119}},
        {"donors exhausted", {50, 40, 50}, 1, 200, {45, 0, 45}, {45, 50, 45}},
        {"no such column", {50, 40}, 2, 200, {}, {50, 40}},
        {"negative column", {50, 40}, -1, 200, {}, {50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> got = WidenColumn(c.widths, c.col, c.needed, c.floors);
        EXPECT_EQ(got, c.expected);
        // Whatever one column gains, the others lose, so the total width never changes.
        EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0),
                  std::accumulate(c.widths.begin(), c.widths.end(), 0));
    }
}

} // namespace
