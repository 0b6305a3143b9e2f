#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// A breaker's beam: its sprites shoot out along the object's length, sparks fly off
// it, and it fades away to end, removing its own object after `seconds` (the show of a
// breaker's beam) in case its owner has not already. Takes the board's scale when
// enabled; the rules never wait for it.
class StripeAnimation : public engine::Component {
 public:
  float seconds = 1.0f;

 protected:
  void OnEnable() override;

 private:
  engine::Routine Show();
};

}  // namespace game
