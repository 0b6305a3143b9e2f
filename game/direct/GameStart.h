#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/direct/IProjectStartupAdapter.h"

namespace game {

// The first scene's component: readies the local runtime, asks the bootstrap flow to
// bring the host up, and enters the game once, when the host is ready with a user.
class GameStart final : public engine::Component {
 public:
  GameStart();

  std::unique_ptr<IProjectStartupAdapter> adapter;
  bool entered = false;

  // Ignored after the first call.
  void Enter();

 protected:
  void OnEnable() override;

 private:
  bool begun_ = false;
};

}  // namespace game
