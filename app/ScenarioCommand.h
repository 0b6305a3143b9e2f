#pragma once

#include <ostream>

#include "app/CommandLine.h"

namespace app {

// `vantaro scenario FILE [--data-dir DIR] [--json]`: runs the real app headless on the
// simulated clock against the host stand-in, following the scenario file, and prints the
// player's state at the end (docs/scenarios.md). Each life of the game is its own process,
// so that a scenario can kill it unannounced at a crash point and start it again on the
// same data folder. Exit code 0 when every step was done, 1 when one failed (the report
// says which and why), 2 for a bad command line or scenario file.
int RunScenarioCommand(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace app
