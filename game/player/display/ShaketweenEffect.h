#pragma once

#include "engine/scene/Component.h"

namespace game {

// Shakes forever by 0.05 in x and y, ease-in-out-circ, from 0.2 s.
class ShaketweenEffect : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace game
