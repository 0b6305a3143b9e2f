#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/host/HostStandInScript.h"

namespace platform::host {

// The stand-in's script by name, for scenario files: one action and its members per step
// (the table is in platform/host/README.md). Main thread.
class HostScenarioActions {
 public:
  explicit HostScenarioActions(std::shared_ptr<HostStandIn> host);

  // Does the action; returns why not when it is unknown, a member is missing or of the
  // wrong kind, or the screen it answers is not showing.
  [[nodiscard]] std::optional<std::string> Act(const std::string& action, const nlohmann::json& step);
  // Waits, at most `wallSeconds` of real time, until the stand-in has nothing under way
  // but snapshot calls that wait for the caller's own thread.
  [[nodiscard]] bool WaitUntilIdle(double wallSeconds) const;
  // {"user id": stored snapshot or null} for every account of the configuration and every
  // account with a stored save (a text that is not JSON is given as a string).
  [[nodiscard]] nlohmann::json CloudSaves() const;

 private:
  std::shared_ptr<HostStandIn> host_;
  HostStandInScript script_;
};

}  // namespace platform::host
