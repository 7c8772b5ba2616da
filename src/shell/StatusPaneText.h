#pragma once

// The texts of the status bar's counter pane, short enough for a fixed pane: a count keeps at
// most three significant digits once it passes 9999 ("12.3k", "999k", "9.9M"), cut, never
// rounded up, so a pane never shows more than was counted.

#include "comm/LinkHealth.h"

#include <cstdint>
#include <string>
#include <vector>

// "9999", "10.0k", "123k", "1.2M", "99.9M", "999M", "1.0G", ...
std::string CompactCount(std::uint64_t n);

// "TX 1.2M  OK 1.1M  ERR 12": the counter pane (the full counts go into its tooltip).
std::string FormatCompactCounterPane(const LinkCounters& counters);

// The widest texts the counter pane can show; its width is fixed at the widest of them so that
// it never pushes its neighbours as the counts grow.
std::vector<std::string> CounterPaneWidestTexts();
