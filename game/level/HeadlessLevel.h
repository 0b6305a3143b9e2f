#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game/board/LevelSession.h"
#include "game/level/LevelScene.h"

namespace engine {
class Engine;
class InputFeed;
class Preferences;
}  // namespace engine

namespace game {

class LevelResultSaver;

// Which level to open headlessly, and how.
struct LevelRequest {
  std::optional<int> level;                        // a shipped level ("Levels/N")
  std::optional<std::filesystem::path> levelFile;  // or a level file
  std::optional<int> stage;                        // the number the scene believes it plays
  unsigned long long seed = 0;                     // the engine's random service
  // The data folder of the preference store and the save file; without one a fresh
  // temporary folder is made and removed with the level (never the player's own).
  std::optional<std::filesystem::path> dataFolder;
  std::vector<std::pair<std::string, std::string>> tunables;  // NAME=VALUE overrides
  // Runs on the live tunables before the scene loads (tests switch hints off, say).
  std::function<void(Configuration&)> adjust;
  // Runs on the player data after `adjust`, before the scene loads (the command line's
  // grants); what it throws is the open's error.
  std::function<void(CoreData&)> adjustPlayer;
};

struct LevelOpenError {
  std::string message;
  int exitStatus = 1;  // 2: the level itself could not be loaded
};

// One level played headlessly on the simulated clock: its own engine, data folder and
// runtime (EnsureLevelRuntime: sound present, silent), the level scene built, and the
// session to drive it. Pointer events can be injected (engine::Input) as a player's.
class HeadlessLevel {
 public:
  [[nodiscard]] static std::variant<std::unique_ptr<HeadlessLevel>, LevelOpenError> Open(const LevelRequest& request);

  ~HeadlessLevel();
  HeadlessLevel(const HeadlessLevel&) = delete;
  HeadlessLevel& operator=(const HeadlessLevel&) = delete;

  [[nodiscard]] engine::Engine& engine() noexcept { return *engine_; }
  [[nodiscard]] LevelSession& session() noexcept { return session_; }
  [[nodiscard]] const LevelSession& session() const noexcept { return session_; }
  [[nodiscard]] const LevelRuntime& runtime() const noexcept { return runtime_; }
  [[nodiscard]] const std::filesystem::path& dataFolder() const noexcept { return dataFolder_; }
  [[nodiscard]] int stage() const;
  // The listener that saved (or failed to save) the result in this scene; null when the
  // scene was left.
  [[nodiscard]] const LevelResultSaver* saver() const;

  void StepFrames(int count);
  void RunFor(double seconds);

  // Game seconds a wait below gives the board at most.
  static constexpr double kWaitLimitSeconds = 120.0;
  // Steps until the board takes a touch or the level has ended; false on the time limit.
  bool WaitForTouch(double seconds = kWaitLimitSeconds);
  // Steps until the board has stayed settled for `settledSeconds`; false on the limit.
  bool Settle(double settledSeconds = 1.0, double seconds = kWaitLimitSeconds);
  // Waits for the board, then plays the move. A board that never opened answers with
  // the refusal it still gives.
  MoveResult Play(const LevelMove& move);

 private:
  HeadlessLevel() = default;
  std::optional<LevelOpenError> Start(const LevelRequest& request);

  std::filesystem::path dataFolder_;
  bool removeDataFolder_ = false;
  std::unique_ptr<engine::Preferences> preferences_;  // outlives the engine's objects
  std::unique_ptr<engine::InputFeed> input_;
  std::unique_ptr<engine::Engine> engine_;
  LevelRuntime runtime_;
  LevelSession session_;
};

}  // namespace game
