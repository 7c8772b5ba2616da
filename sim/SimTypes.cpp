/*
 * Maps each SimFault value to its command-line spelling through one table, which both functions
 * scan from the start.
 */
#include "SimTypes.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<SimFault, const char*>, 11> kFaultNames = {{
    {SimFault::None, "none"},
    {SimFault::NoReply, "no-reply"},
    {SimFault::BadCrc, "bad-crc"},
    {SimFault::WrongFunction, "wrong-function"},
    {SimFault::Exception, "exception"},
    {SimFault::Late, "late"},
    {SimFault::Truncated, "truncated"},
    {SimFault::Garbage, "garbage"},
    {SimFault::OtherAddress, "other-address"},
    {SimFault::OtherEcho, "other-echo"},
    {SimFault::Unplug, "unplug"},
}};

} // namespace

std::string SimFaultName(SimFault fault)
{
    for (const auto& [value, name] : kFaultNames) {
        if (value == fault)
            return name;
    }
    // A value missing from the table gives an empty string.
    return {};
}

bool ParseSimFault(const std::string& text, SimFault* fault)
{
    for (const auto& [value, name] : kFaultNames) {
        // Matching is exact and case-sensitive; when nothing matches, *fault is left untouched.
        if (text == name) {
            *fault = value;
            return true;
        }
    }
    return false;
}
