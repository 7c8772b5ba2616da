#pragma once

#include <ostream>
#include <string>

// What every krv68ctl command shares: the exit codes, the link settings given on the command
// line and the streams a command writes to (std::cout and std::cerr, or strings in tests).

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the meter did not answer, or answered wrongly
inline constexpr int kExitRefused = 2; // bad usage, or input the meter must not be sent

// Line settings for one run. The line format is the meter's: 8 data bits, no parity, 1 stop.
// The reply window over a network link unless --timeout is given.
inline constexpr int kNetworkTimeoutMs = 1000;

struct LinkSettings
{
    std::string port;
    unsigned baud = 9600;
    int address = 1;
    int timeoutMs = 500; // wait for the first byte of a reply, after the request went out
    int retries = 2;     // further attempts after a missing or damaged reply
};

struct GlobalOptions
{
    LinkSettings link;
    bool json = false;
    bool trace = false;        // every frame, with its summary, on standard error
    bool timeoutGiven = false; // scan uses shorter defaults unless these are given
    bool retriesGiven = false;
};

struct Streams
{
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false; // progress lines go to err only when it is a terminal
};

// "krv68ctl: <message>" on err, then the exit code.
int Fail(const Streams& io, int code, const std::string& message);
