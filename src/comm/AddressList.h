#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A list of device addresses as an operator types it: "3", "1-10", "1,2,5-7". Every address
// 1-247, each once, in the order given. On a fault, *addresses is left empty and the message
// says what is wrong.
std::optional<std::string> ParseAddressList(std::string_view text, std::vector<int>* addresses);
