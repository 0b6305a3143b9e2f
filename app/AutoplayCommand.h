#pragma once

#include <filesystem>
#include <ostream>

#include "app/CommandLine.h"

namespace app {

// `vantaro autoplay`: plays each chosen level `runs` times headless on the simulated
// clock (seeds S, S+1, ...) with a bot strategy and prints, per level, the runs, wins,
// win rate, mean and spread of the moves left (won runs) and of the score, the star
// distribution and the simulated seconds per wall second; one JSON object with --json.
// `--level all` takes every shipped level file and spreads the levels over --jobs
// processes of this program (each runs `autoplay --level N --json`; the engine's
// singletons allow one level per process at a time). A progress bar goes to `err` when it
// is a terminal. A level that fails to load is reported with its file and the reason and
// the others go on. Returns 0; 2 for a bad command line or when a level failed to load;
// 1 for any other failure.
int RunAutoplayCommand(const CommandLine& options, std::ostream& out, std::ostream& err);
// The same with the worker processes run from `workerProgram` (tests name the game's
// executable; the command line's own is this process's).
int RunAutoplayCommand(const CommandLine& options, const std::filesystem::path& workerProgram, std::ostream& out,
                       std::ostream& err);

}  // namespace app
