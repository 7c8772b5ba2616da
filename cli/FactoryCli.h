#pragma once

#include "FactoryCommands.h"

namespace CLI {
class App;
}

// Adds `factory` and its sub-commands to the command line; their arguments land in `args`.
CLI::App* AddFactoryCommands(CLI::App& app, FactoryArgs& args);

// Runs the factory sub-command the command line chose: the password gate first, then the
// command. `factory` is the App AddFactoryCommands returned.
int RunFactory(const CLI::App& factory, const GlobalOptions& options, FactoryArgs& args,
               const Streams& io);
