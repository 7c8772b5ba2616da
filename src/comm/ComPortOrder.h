#pragma once

#include <string>
#include <vector>

// The order the connection dialog lists Windows port names in: COM ports by their number
// (COM2 before COM10), then any other names (virtual ports such as CNCA0) by their text and
// trailing number. Letter case is ignored when comparing; each name is kept once.
std::vector<std::string> SortComPortNames(std::vector<std::string> names);
