#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

// Rocks its object about z between +range and -range degrees, turning at most Speed
// degrees a frame toward the current end, then heading for the other.
class toyAnimation : public engine::Component {
 public:
  engine::Transform* tr = nullptr;
  float range = 10.0f;  // degrees
  float Speed = 0.5f;   // degrees per frame
  float target = 0.0f;  // degrees, the end now headed for

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
