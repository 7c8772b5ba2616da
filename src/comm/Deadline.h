#pragma once

#include <chrono>

// Bounded waits: the milliseconds left until a deadline on the steady clock, 0 once it has
// passed.
inline int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left > 0 ? static_cast<int>(left) : 0;
}
