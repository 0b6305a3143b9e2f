#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AutoplayLevels.h"

namespace app {

// Plays levels in worker processes of `program` (this game's executable), at most
// `jobs` at once. `argumentsFor` gives a level's command line (without the program);
// the worker prints its report as `autoplay --json` does. `done` is called on this
// thread as each level finishes. A worker that fails or prints no report gives a report
// whose error says so. Reports come back in the order of `levels`.
std::vector<AutoplayLevelReport> RunAutoplayWorkers(
    const std::filesystem::path& program, const std::vector<AutoplayLevel>& levels, int jobs,
    const std::function<std::vector<std::string>(const AutoplayLevel&)>& argumentsFor,
    const std::function<void(const AutoplayLevelReport&)>& done);

}  // namespace app
