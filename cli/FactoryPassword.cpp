/*
 * Gates the factory commands on the internal-mode password. It takes the environment variable
 * whenever it is set, and otherwise asks on the terminal. The text passes only when
 * IsAcceptedPassword accepts it; both refusals return kExitRefused.
 */
#include "FactoryPassword.h"

#include "TerminalPassword.h"
#include "shell/OperatingMode.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The mode dialog's answer to a wrong password.
constexpr const char* kWrongPassword = "口令错误!";

} // namespace

int CheckFactoryPassword(const Streams& io)
{
    std::optional<std::string> typed;
    if (const char* given = std::getenv(kFactoryPasswordVariable))
        typed = given;
    else
        typed = AskPassword("Internal-mode password (密码): ");
    // AskPassword gave no text, so the message names the environment variable as the other way in.
    if (!typed)
        return Fail(io, kExitRefused,
                    std::string("the factory commands need the internal-mode password: type it "
                                "when asked on a terminal, or set ") +
                        kFactoryPasswordVariable);
    if (!IsAcceptedPassword(*typed))
        return Fail(io, kExitRefused, std::string(kWrongPassword) + " nothing was sent");
    return kExitOk;
}
