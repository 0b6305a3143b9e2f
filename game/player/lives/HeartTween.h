#pragma once

#include "engine/scene/Component.h"

namespace game {

// Beats forever: scales to 1.2 and back, ease-in-out-quart, ping-pong.
class HeartTween : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace game
