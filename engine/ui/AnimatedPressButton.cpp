/*
 * Press feedback for a button: going down shrinks it, going up starts a tween back to rest, and
 * that tween's completion callback invokes onClick if a click arrived meanwhile. animating_ spans
 * from the first press until the spring-back completes or the component is disabled, and
 * restScale_ is meaningful only for that span.
 */
#include "engine/ui/AnimatedPressButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

constexpr const char* kPressTween = "AnimatedPressButton.press";

}  // namespace

void AnimatedPressButton::OnPointerDown(const PointerEventData& data) {
  if (!IsInteractable()) return;
  Selectable::OnPointerDown(data);
  // A press during the spring-back finds a half-restored scale, so the stored rest scale is kept;
  // otherwise quick taps would shrink the button for good.
  if (!animating_) restScale_ = transform()->localScale();
  animating_ = true;
  clickPending_ = false;
  ScaleTo(restScale_ * pressedScale, pressSeconds, false);
}

void AnimatedPressButton::OnPointerUp(const PointerEventData& data) {
  Selectable::OnPointerUp(data);
  if (!animating_) return;
  ScaleTo(restScale_, releaseSeconds, true);
}

// Comes right after OnPointerUp: the spring-back tween it started fires the click.
void AnimatedPressButton::OnPointerClick(const PointerEventData&) {
  if (animating_ && IsInteractable()) clickPending_ = true;
}

void AnimatedPressButton::OnDisable() {
  Selectable::OnDisable();
  if (animating_) {
    KillTweens(gameObject(), kPressTween);
    transform()->SetLocalScale(restScale_);
  }
  animating_ = false;
  clickPending_ = false;
}

void AnimatedPressButton::ScaleTo(Vec3 target, float seconds, bool fireWhenDone) {
  KillTweens(gameObject(), kPressTween);
  auto tween = Tweens::ScaleTo(gameObject(), target, seconds).SetName(kPressTween).SetIgnoreTimeScale();
  if (!fireWhenDone) return;
  Ref<AnimatedPressButton> self(this);
  tween.OnComplete([self] {
    if (!self) return;
    self->animating_ = false;
    const bool fire = self->clickPending_;
    self->clickPending_ = false;
    if (fire && self->IsInteractable()) self->onClick.Invoke();
  });
}

}  // namespace engine
