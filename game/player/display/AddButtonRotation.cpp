/*
 * Starts one looping tween whose target is relative to the rotation found at Start: 30 degrees
 * turns to -60.
 */
#include "game/player/display/AddButtonRotation.h"

#include "engine/tween/Tween.h"

namespace game {

void AddButtonRotation::Start() {
  engine::Tweens::RotateTo(gameObject(), transform()->localRotation() - 90.0f, 1.0f)
      .SetEase(engine::EaseInOutCirc)
      .SetDelay(0.4f)
      .SetLoops(engine::LoopType::Restart);
}

}  // namespace game
