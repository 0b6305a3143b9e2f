#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ScenarioScript.h"

namespace engine {
class Engine;
}

namespace app {

class ScenarioHost;

// Performs a scenario's steps on the running game: the player's through the pointer and
// the keyboard as a player would, the host's through the stand-in. Frames pass on the
// simulated clock; after each one the host is given the time to finish what the frame
// asked of it, so that its threads keep pace. Main thread only.
class ScenarioPlayer {
 public:
  // `host` may be null (a build without a stand-in): host steps then fail.
  ScenarioPlayer(engine::Engine& engine, ScenarioHost* host);

  // Does one step. Returns why it could not be done; nothing when it was.
  [[nodiscard]] std::optional<std::string> Perform(const ScenarioStep& step);

 private:
  std::optional<std::string> Press(const ScenarioStep& step);
  std::optional<std::string> Type(const ScenarioStep& step);
  std::optional<std::string> TapCell(const ScenarioStep& step);
  template <typename Condition>
  std::optional<std::string> WaitFor(const ScenarioStep& step, Condition condition, const std::string& what);
  std::optional<std::string> Advance(double seconds);
  std::optional<std::string> StepOneFrame();

  engine::Engine& engine_;
  ScenarioHost* host_;
};

}  // namespace app
