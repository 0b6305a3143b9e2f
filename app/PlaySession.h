#pragma once

#include <memory>
#include <variant>

#include "app/CommandLine.h"
#include "game/level/HeadlessLevel.h"

namespace app {

// The level of `vantaro play` and `vantaro screenshot`, opened headlessly from the
// command line's options: --level N or --level-file PATH, --stage, --seed (0 without
// one, so that a dump replays), --data-dir (else a fresh temporary folder, never the
// player's own save), --set overrides, --start-boosters (the level dialog's choice) and
// --grant counts (set in the player data and saved before the level starts). A bad
// start booster or grant is refused before anything is opened.
[[nodiscard]] std::variant<std::unique_ptr<game::HeadlessLevel>, game::LevelOpenError> OpenCommandLineLevel(
    const CommandLine& options);

}  // namespace app
