// krv68ctl: the KRV68 meter tool's command-line companion.

#include "CliApp.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    const Streams io{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
    return RunCli(argc, argv, io);
}
