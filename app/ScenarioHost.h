#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// The host side of a scenario: what the stand-in host does when a scenario tells it to
// (an account signs in, a purchase is approved, an event comes twice...). Made once per
// life of the game, after the stand-in is registered. Main thread only.
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;

  // Performs one host step (`step` is the whole step object). Returns an error message
  // when the action is unknown, its members are wrong, or it cannot be done now.
  [[nodiscard]] virtual std::optional<std::string> Act(const std::string& action, const nlohmann::json& step) = 0;
  // Blocks until the host has no work under way that the last frame started, at most
  // `wallSeconds` of real time; false when it is still busy. Scenarios call this between
  // frames so that the host's threads keep pace with the simulated clock.
  [[nodiscard]] virtual bool WaitUntilIdle(double wallSeconds) = 0;
  // The host's cloud save of every account it knows: {"account": snapshot JSON or null}.
  [[nodiscard]] virtual nlohmann::json CloudSaves() const = 0;
};

}  // namespace app
