#pragma once

#include "engine/scene/Component.h"

namespace game {

// Turns forever: a quarter turn clockwise about z per cycle, ease-in-out-circ, from 0.4 s.
class AddButtonRotation : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace game
