#pragma once

#include <ostream>

#include "app/CommandLine.h"

namespace app {

// `vantaro play`: builds the level's board headlessly and prints one JSON object on
// `out` (compact with --json, indented otherwise). Returns the exit status: 0, 2 when
// the level fails to load (the object then holds "error" naming the file and the
// reason), 1 for any other failure (also reported as "error").
int RunPlayCommand(const CommandLine& options, std::ostream& out);

}  // namespace app
