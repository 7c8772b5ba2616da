#pragma once

#include <string>

// 0 customer mode, 1 internal (factory) mode. The navigation bar reads g_nMode when it is
// filled; the factory items appear only in internal mode.
extern int g_nMode;
// The radio value last confirmed in the mode dialog (0 or 1); it is not the mode itself.
extern int g_nModeChoice;

// The internal mode's two passwords, compared exactly: case-sensitive, no trimming.
bool IsAcceptedPassword(const std::string& typed);
