#pragma once

#include "CliTypes.h"

// The internal-mode gate of the factory commands. The password comes from the environment
// variable KRV68_FACTORY_PASSWORD when it is set, otherwise it is asked on the terminal
// without echo; never from an option, which anyone could read in the process list. It is
// checked before anything is sent: kExitOk when accepted, otherwise the message is on err and
// the result is kExitRefused.
inline constexpr const char* kFactoryPasswordVariable = "KRV68_FACTORY_PASSWORD";

int CheckFactoryPassword(const Streams& io);
