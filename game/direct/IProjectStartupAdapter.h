#pragma once

namespace game {

// What the start-up scene asks of the project around the online bootstrap: ready the
// local runtime first, hear that the host is ready, then enter the game's own scenes.
class IProjectStartupAdapter {
 public:
  virtual ~IProjectStartupAdapter() = default;
  virtual void InitializeProjectRuntime() = 0;
  virtual void OnOnlineBootstrapCompleted() = 0;
  virtual void EnterProject() = 0;
};

}  // namespace game
