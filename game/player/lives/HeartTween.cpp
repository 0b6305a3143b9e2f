/*
 * Starts one looping scale tween in Start, so the component needs no Update.
 */
#include "game/player/lives/HeartTween.h"

#include "engine/tween/Tween.h"

namespace game {

void HeartTween::Start() {
  engine::Tweens::ScaleTo(gameObject(), {1.2f, 1.2f, 1.0f}, 1.0f)
      .SetEase(engine::EaseInOutQuart)
      .SetLoops(engine::LoopType::PingPong);
}

}  // namespace game
