#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A button that shrinks while pressed and springs back when released; a click fires
// `onClick` once the spring-back is over (`releaseSeconds` later), so the player sees
// the press before its action. Animations run on unscaled time, so it works while the
// game is paused. A press that turns into a drag of a scroll view springs back without
// firing.
class AnimatedPressButton final : public Selectable {
 public:
  UiEvent<> onClick;
  // Multiplies the resting scale while pressed.
  float pressedScale = 0.9f;
  float pressSeconds = 0.06f;
  float releaseSeconds = 0.1f;

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;

 protected:
  void OnDisable() override;

 private:
  void ScaleTo(Vec3 target, float seconds, bool fireWhenDone);

  Vec3 restScale_ = Vec3::One();
  bool animating_ = false;
  bool clickPending_ = false;
};

}  // namespace engine
