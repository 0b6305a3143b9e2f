#pragma once

#include <memory>

namespace game {
class Configuration;
class StageLoader;
}  // namespace game

namespace app {

// The game-wide objects a board scene needs: the tunables and the level loader (on the
// object "StageLoader", kept across scene loads). Needs a running Engine.
struct PlayRuntime {
  std::unique_ptr<game::Configuration> configuration;
  game::StageLoader* stageLoader = nullptr;
};

// Creates them, with the tunables read from the packaged data file. Throws
// std::runtime_error naming the file when the tunables cannot be read.
[[nodiscard]] PlayRuntime CreatePlayRuntime();

}  // namespace app
