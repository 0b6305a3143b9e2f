#pragma once

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

// Keeps its object's SpriteRenderer over the whole view of the main camera, behind the
// board: every late frame (after the camera's fit) it moves to the camera's centre and
// sizes the sprite to cover the view at the picture's own aspect, cutting what spills
// over the shorter side. Without a main camera or a sprite it leaves the object alone.
class LevelBackdrop : public engine::Component {
 public:
  static constexpr int kSortingOrder = -1000;  // below every board layer of "Default"
  static constexpr float kAspect = 720.0f / 1280.0f;  // width / height of the pictures

 protected:
  void LateUpdate() override;
};

// The level scene's background "Background": a world sprite behind the board whose
// picture a bgController picks by level from the eight level backgrounds.
engine::GameObject* BuildLevelBackground();

}  // namespace game
