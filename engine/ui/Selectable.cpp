#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  RectTransform::Of(gameObject());
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable) pressed_ = false;
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  // Runs for every selectable in every frame: the memoised GetComponent skips the
  // ancestors without a canvas group before any walk over their components.
  for (Transform* t = transform(); t != nullptr; t = t->parent()) {
    if (t->gameObject()->GetComponent<CanvasGroup>() == nullptr) continue;
    for (const auto* group : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (group->enabled() && !group->interactable) return false;
    }
  }
  return true;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
  pressed_ = false;
  ApplyTint();
}

// A canvas group above may change without telling its selectables.
void Selectable::Update() { ApplyTint(); }

void Selectable::ApplyTint() {
  if (!targetGraphic) return;
  if (!IsInteractable()) {
    targetGraphic->tint = colors.disabledColor;
  } else {
    targetGraphic->tint = pressed_ ? colors.pressedColor : colors.normalColor;
  }
}

}  // namespace engine
