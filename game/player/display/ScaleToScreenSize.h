#pragma once

#include "engine/scene/Component.h"

namespace game {

// Scales a sprite at Start so that it covers one and a half times the main camera's view
// in both directions. Needs the sprite renderer's world size.
class ScaleToScreenSize : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace game
