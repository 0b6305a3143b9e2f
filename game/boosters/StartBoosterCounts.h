#pragma once

#include "engine/scene/Component.h"
#include "game/board/Effects.h"

namespace game {

// Takes one from the owned count of each start booster the board applied at level
// start (StartBoosterApplied) and saves the player state. On the level scene's
// listeners object, so it hears the board from its first event on.
class StartBoosterCounts : public engine::Component, public BoardPresenter {
 public:
  void OnLevelEvent(const LevelEvent& event) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
