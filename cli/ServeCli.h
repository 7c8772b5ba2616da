#pragma once

#include "Commands.h"

namespace CLI {
class App;
}

// The serve command's options on the command line.
CLI::App* AddServeCommand(CLI::App& app, ServeOptions& serve);
