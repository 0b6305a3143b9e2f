/*
 * Starts one looping tween that shakes its object's position, one second to a round.
 */
#include "game/player/display/ShaketweenEffect.h"

#include "engine/tween/Tween.h"

namespace game {

void ShaketweenEffect::Start() {
  engine::Tweens::ShakePosition(gameObject(), {0.05f, 0.05f, 0.0f}, 1.0f)
      .SetEase(engine::EaseInOutCirc)
      .SetDelay(0.2f)
      .SetLoops(engine::LoopType::Restart);
}

}  // namespace game
