#pragma once

// Column widths of a grid stretched over its control, adjusted so that a column the layout
// made narrow still shows its fixed texts in the program's font.

#include <vector>

// Widens column `col` to `needed` pixels, taking the difference as evenly as possible from
// the other columns, none of which goes below its own floor (floors[i]; a missing entry
// counts as 0). The total width never changes, so the grid still fills its control. When the
// other columns cannot give enough, the column gets what they can give. Widths are returned
// unchanged when the column is wide enough already or `col` is not a column.
std::vector<int> WidenColumn(std::vector<int> widths, int col, int needed,
                             const std::vector<int>& floors);
