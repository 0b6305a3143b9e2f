#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "app/CommandLine.h"
#include "app/PlayRuntime.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {
class itemGrid;
}  // namespace game

namespace app {

// Why a play session could not start, and the exit status the command reports.
struct PlayError {
  std::string message;
  int exitStatus = 1;  // 2: the level failed to load
};

// The board scene of one level, built headlessly on the simulated clock (no window,
// no audio device), for the play command and the tools and tests built on it.
//
// Opening it: seeds the engine's random service (seed 0 without --seed, so a dump
// replays), points the data folder at --data-dir or at a fresh temporary folder that
// is removed with the session (never the player's own save), creates the runtime,
// applies --set overrides, loads the level (--level N or --level-file PATH; the stage
// number the scene believes it plays is --stage, else N, else 0), loads the "Play"
// scene and steps frames until the board is built.
class PlaySession {
 public:
  [[nodiscard]] static std::variant<std::unique_ptr<PlaySession>, PlayError> Open(const CommandLine& options);

  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  void StepFrames(int count);
  [[nodiscard]] engine::Engine& engine() noexcept { return *engine_; }
  // The board of the scene; never null after Open succeeded (until the scene changes).
  [[nodiscard]] game::itemGrid* board() const;
  [[nodiscard]] int stage() const;
  [[nodiscard]] const std::filesystem::path& dataFolder() const noexcept { return dataFolder_; }

 private:
  PlaySession() = default;

  std::unique_ptr<engine::Engine> engine_;
  PlayRuntime runtime_;
  std::filesystem::path dataFolder_;
  bool removeDataFolder_ = false;
};

}  // namespace app
