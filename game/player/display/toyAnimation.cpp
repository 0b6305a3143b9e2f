/*
 * Swings an object from side to side, one step per frame. Start aims at the positive end, and
 * Update turns toward the target and flips its sign on arrival.
 */
#include "game/player/display/toyAnimation.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace game {

void toyAnimation::Start() {
  if (tr == nullptr) tr = transform();
  target = range;
}

void toyAnimation::Update() {
  if (tr == nullptr) return;
  const float now = tr->localRotation();
  // The clamp shortens the last step so the swing lands on the end. Speed must not be negative,
  // since std::clamp needs ordered bounds.
  const float step = std::clamp(target - now, -Speed, Speed);
  tr->SetLocalRotation(now + step);
  if (now + step == target) target = target > 0.0f ? -range : range;
}

}  // namespace game
