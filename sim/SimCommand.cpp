/*
 * Parses and applies the simulator's text commands. ApplySimCommand splits a line into a verb and
 * the rest, trims trailing blanks and dispatches to one handler per verb. Each handler checks its
 * arguments, calls the MeterSimulator and returns a message for the person typing. Numeric lists
 * go through ParseSimNumbers, which accepts only plain decimal numbers.
 */
#include "SimCommand.h"

#include "MeterSimulator.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

SimCommandResult Refuse(const std::string& why)
{
    return {false, why};
}

// "source 220,1,60,50" sets the source of every meter on the line, "source@3 ..." that of the
// meter at address 3 only.
SimCommandResult Source(MeterSimulator& sim, const std::string& verb, const std::string& args)
{
    int only = 0;
    if (verb != "source") {
        char* end = nullptr;
        // Offset 7 skips the "source@" prefix, so "source@3" reads address 3; trailing characters
        // or an address outside 1-247 are refused.
        const long address = std::strtol(verb.c_str() + 7, &end, 10);
        if (end == verb.c_str() + 7 || *end != '\0' || address < 1 || address > 247)
            return Refuse("source@N takes an address 1-247, for example source@3 220,1,60,50");
        only = static_cast<int>(address);
    }
    double v[4];
    // Voltage and current may not be negative and the frequency must be above zero; the angle may
    // take any finite value.
    if (!ParseSimNumbers(args, v, 4) || v[0] < 0 || v[1] < 0 || !(v[3] > 0))
        return Refuse("source takes V,A,DEG,HZ, for example 220,1,60,50");
    // For one address, the call itself reports whether such a meter exists.
    if (only != 0 && !sim.SetSourceAt(only, v[0], v[1], v[2], v[3]))
        return Refuse("no meter at address " + std::to_string(only));
    // The list is empty when one address was named, so each meter is set once.
    for (int address : only != 0 ? std::vector<int>{} : sim.Addresses())
        sim.SetSourceAt(address, v[0], v[1], v[2], v[3]);
    char text[160];
    std::snprintf(text, sizeof text, "source%s %g V %g A, current lagging %g deg, %g Hz",
                  only != 0 ? ("@" + std::to_string(only)).c_str() : "", v[0], v[1], v[2], v[3]);
    return {true, text};
}

// "phase B 230,5,180": one phase's source; 180 is a CT mounted backwards.
SimCommandResult Phase(MeterSimulator& sim, const std::string& args)
{
    const char* usage = "phase takes A|B|C V,A,DEG, for example phase B 230,5,180";
    const auto blank = args.find(' ');
    // The letter must be one character followed by a blank, as in "B 230,5,180".
    if (blank != 1)
        return Refuse(usage);
    // Setting bit 0x20 lowers an ASCII capital, so 'B' and 'b' both give index 1 below.
    const char letter = static_cast<char>(args[0] | 0x20); // a, b, c in either case
    double v[3];
    std::string numbers = args.substr(blank + 1);
    // Extra blanks before the numbers are skipped, since ParseSimNumbers accepts none.
    numbers.erase(0, numbers.find_first_not_of(' '));
    if (letter < 'a' || letter > 'c' || !ParseSimNumbers(numbers, v, 3) || v[0] < 0 || v[1] < 0)
        return Refuse(usage);
    sim.SetPhaseSource(letter - 'a', v[0], v[1], v[2]);
    char text[128];
    std::snprintf(text, sizeof text, "phase %c %g V %g A, current lagging %g deg",
                  letter - 'a' + 'A', v[0], v[1], v[2]);
    return {true, text};
}

SimCommandResult Fault(MeterSimulator& sim, std::string args)
{
    if (args == "clear") {
        sim.ClearFaults();
        return {true, "faults cleared"};
    }
    int times = 1;
    const auto colon = args.find(':');
    if (colon != std::string::npos) {
        char* end = nullptr;
        const long n = std::strtol(args.c_str() + colon + 1, &end, 10);
        // The count after the colon must be digits with an optional sign, from -1 to 1000000. For
        // "late:3", the name is "late" and the count is 3.
        if (end == args.c_str() + colon + 1 || *end != '\0' || n < -1 || n > 1000000)
            return Refuse("fault NAME:N takes a count, or -1 for every reply");
        times = static_cast<int>(n);
        args.resize(colon);
    }
    SimFault fault = SimFault::None;
    // "none" names a value but is still refused.
    if (!ParseSimFault(args, &fault) || fault == SimFault::None)
        return Refuse("unknown fault '" + args + "'");
    sim.InjectFault(fault, times);
    return {true, "fault " + args + " for " + (times < 0 ? "every" : std::to_string(times)) +
                      " repl" + (times == 1 ? "y" : "ies")};
}

SimCommandResult Input(MeterSimulator& sim, const std::string& args)
{
    std::istringstream in(args);
    int index = -1;
    std::string state, rest;
    // The extra read must fail, so "input 1 on now" is refused for its third word.
    if (!(in >> index >> state) || (in >> rest) || index < 0 || index > 1 ||
        (state != "on" && state != "off"))
        return Refuse("input takes N on|off, N 0 or 1");
    sim.SetInput(index, state == "on");
    return {true, "input " + std::to_string(index) + " " + state};
}

SimCommandResult Error(MeterSimulator& sim, const std::string& args)
{
    double v[3];
    if (!ParseSimNumbers(args, v, 3))
        return Refuse("error takes V%,I%,DEG, for example 3,-2,1.5");
    sim.SetMeterError(v[0], v[1], v[2]);
    char text[128];
    std::snprintf(text, sizeof text, "meter error %g %% V, %g %% I, %g deg", v[0], v[1], v[2]);
    return {true, text};
}

} // namespace

bool ParseSimNumbers(const std::string& text, double* out, int n)
{
    const char* p = text.c_str();
    for (int i = 0; i < n; ++i) {
        // strtod would take "nan", "inf" and hexadecimal: only decimal digits start a number.
        const char* digits = p;
        // A sign may come before the digits, but a leading blank fails this check, although strtod
        // itself would skip it.
        if (*digits == '+' || *digits == '-')
            ++digits;
        if (!((*digits >= '0' && *digits <= '9') || *digits == '.') ||
            (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
            return false;
        char* end = nullptr;
        errno = 0;
        out[i] = std::strtod(p, &end);
        // errno catches a value outside double's range, such as 1e999.
        if (end == p || errno != 0 || !std::isfinite(out[i]))
            return false;
        p = end;
        // Exactly one comma between numbers, and the text must end after the last: with n 2, "1,2"
        // passes but "1,2,3" and "1, 2" fail.
        if (i + 1 < n) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == '\0';
}

SimCommandResult ApplySimCommand(MeterSimulator& sim, const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    // An empty or blank line gives no verb and, like a '#' comment, succeeds with an empty
    // message.
    if (!(in >> verb) || verb[0] == '#')
        return {true, ""};
    std::string args;
    // std::ws skips the blanks after the verb; the loop below trims trailing blanks, tabs and the
    // carriage return of a CRLF line end.
    std::getline(in >> std::ws, args);
    while (!args.empty() && (args.back() == ' ' || args.back() == '\t' || args.back() == '\r'))
        args.pop_back();
    // rfind at position 0 is a prefix test that matches every "source@..." verb.
    if (verb == "source" || verb.rfind("source@", 0) == 0)
        return Source(sim, verb, args);
    if (verb == "phase")
        return Phase(sim, args);
    if (verb == "fault")
        return Fault(sim, args);
    if (verb == "input")
        return Input(sim, args);
    if (verb == "error")
        return Error(sim, args);
    return Refuse("unknown command '" + verb + "' (source, phase, fault, input, error)");
}
