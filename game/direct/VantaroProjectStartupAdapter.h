#pragma once

#include "game/direct/IProjectStartupAdapter.h"

namespace game {

// Vantaro's start-up: checks that the save and the configuration are in the scene, readies
// the purchase controller, and enters the map once online.
class VantaroProjectStartupAdapter final : public IProjectStartupAdapter {
 public:
  static constexpr float EnterFadeSeconds = 0.5f;

  void InitializeProjectRuntime() override;
  void OnOnlineBootstrapCompleted() override {}
  void EnterProject() override;

  // Makes the floating-text display exist and logs what the startup scene lacks; the
  // game still boots without either.
  static void EnsureRuntimeBase();
};

}  // namespace game
