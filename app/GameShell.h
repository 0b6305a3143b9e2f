#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {
class Preferences;
}

namespace app {

// The game's run around its scenes: the persistent runtime made once before the first
// scene ("Start" unless told otherwise), and the lives saved whenever the app goes into
// the background and when it quits, so that a refill countdown survives the app being
// closed. One shell per run; an Engine must be running. Main thread only.
class GameShell {
 public:
  // Over the app's shared store and data folder when `preferences` is null, else over
  // `preferences` and `saveFolder` (tests). Throws what EnsureLevelRuntime throws.
  explicit GameShell(engine::Preferences* preferences = nullptr,
                     std::optional<std::filesystem::path> saveFolder = std::nullopt);
  ~GameShell();
  GameShell(const GameShell&) = delete;
  GameShell& operator=(const GameShell&) = delete;

  // Loads the first scene (at the end of the frame); false when it is not registered.
  [[nodiscard]] bool Start(std::string_view scene);
  // The app is closing: what must outlive it is written.
  void Quit();

 private:
  engine::SubscriptionId pauseSubscription_ = 0;
};

}  // namespace app
