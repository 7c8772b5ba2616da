#pragma once

#include <optional>
#include <string>

// Asks for a password on a terminal without echoing what is typed: writes the prompt to the
// terminal, reads one line and gives it back without its line end. `terminal` names the
// terminal device; nullptr means the process's own (the one a person at the keyboard types
// into, even when standard input and output are redirected). Nothing when there is no
// terminal to ask on or the input ended before a line end. The echo setting is put back as it
// was before the call returns.
//
// One implementation per platform, each in its own file.
std::optional<std::string> AskPassword(const std::string& prompt, const char* terminal = nullptr);
