/*
 * Writes the prefixed message, then hands back the code for one-step returns.
 */
#include "CliTypes.h"

int Fail(const Streams& io, int code, const std::string& message)
{
    io.err << "krv68ctl: " << message << '\n' << std::flush;
    return code;
}
