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

void AnimatedButton::Press() {
  if (!interactable || !gameObject()->activeInHierarchy()) return;
  engine::Tweens::PunchScale(gameObject(), {-0.12f, -0.12f, 0.0f}, 0.2f).SetIgnoreTimeScale(true).SetName("Pressed");
  StartRoutine(FireAfterPress(), "Pressed");
}

engine::Routine AnimatedButton::FireAfterPress() {
  co_await engine::WaitForSecondsRealtime(kClickDelay);
  m_OnClick.Invoke();
}

}  // namespace game
