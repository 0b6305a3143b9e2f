/*
 * Delays a button's click so that the press is seen first. A touch or a call from code goes
 * through Press, which starts the scale punch and the FireAfterPress routine; showsPress_ is set
 * while that routine waits, and Update holds the pressed tint for as long.
 */
#include "game/player/display/AnimatedButton.h"

#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace game {

void AnimatedButton::OnPointerDown(const engine::PointerEventData& data) {
  Selectable::OnPointerDown(data);  // the pressed tint
  if (data.pointerId != 0) return;
  Press();
}

void AnimatedButton::SetInteractable(bool pressable) {
  interactable = pressable;
  Selectable::SetInteractable(pressable);
}

void AnimatedButton::Press() {
  if (!interactable || !gameObject()->activeInHierarchy()) return;
  engine::Tweens::PunchScale(gameObject(), {-0.12f, -0.12f, 0.0f}, 0.2f).SetIgnoreTimeScale(true).SetName("Pressed");
  StartRoutine(FireAfterPress(), "Pressed");
}

void AnimatedButton::Update() {
  Selectable::Update();
  // Set after the base update, so that the pressed tint wins over one written there.
  if (showsPress_ && targetGraphic) targetGraphic->tint = colors.pressedColor;
}

void AnimatedButton::OnDisable() {
  showsPress_ = false;  // the routine that would end the press stops with the object
  Selectable::OnDisable();
}

engine::Routine AnimatedButton::FireAfterPress() {
  showsPress_ = true;
  Update();
  co_await engine::WaitForSecondsRealtime(kClickDelay);
  // Cleared before the tint is refreshed and the handlers run, so a handler already sees the press
  // as over.
  showsPress_ = false;
  ApplyTint();
  m_OnClick.Invoke();
}

}  // namespace game
