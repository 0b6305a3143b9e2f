/*
 * Holds a value within a range and shows it through the anchors of the fill and handle. Pointer
 * input runs the other way: FollowPointer turns a screen point into a fraction, SetNormalizedValue
 * into a value, and SetValue clamps, stores, redraws and notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float value) const {
  // The bounds are sorted first because std::clamp needs low not above high, while a range may run
  // downwards.
  float clamped = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  if (wholeNumbers) clamped = std::round(clamped);
  return clamped;
}

void Slider::SetRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  SetValue(value_);
}

void Slider::SetValue(float value) {
  const float clamped = Clamp(value);
  const bool changed = clamped != value_;
  // Stored and drawn before the event fires, so a listener sees the new state, and setting the
  // same value again from it raises no second event.
  value_ = clamped;
  UpdateVisuals();
  if (changed) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clamp(value);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0.0f;
  // Also works for a falling range: from 10 to 0, the value 7.5 reads 0.25.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(Lerp(minValue_, maxValue_, std::clamp(normalized, 0.0f, 1.0f))); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Changing the public rects or the direction redraws nothing by itself; the anchors catch up
  // here or at the next value set.
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = Axis();
  const float t = normalizedValue();
  if (fillRect) {
    Vec2 low{0.0f, 0.0f};
    Vec2 high{1.0f, 1.0f};
    float& start = axis == 0 ? low.x : low.y;
    float& end = axis == 0 ? high.x : high.y;
    if (Reversed()) {
      // At t = 0.25 a reversed fill spans 0.75 to 1, growing from the far end.
      start = 1.0f - t;
    } else {
      end = t;
    }
    fillRect->anchorMin = low;
    fillRect->anchorMax = high;
  }
  if (handleRect) {
    Vec2 low{0.0f, 0.0f};
    Vec2 high{1.0f, 1.0f};
    // Both anchors meet at this point along the axis, so the handle keeps its own length there and
    // stretches across the other axis.
    const float at = Reversed() ? 1.0f - t : t;
    (axis == 0 ? low.x : low.y) = at;
    (axis == 0 ? high.x : high.y) = at;
    handleRect->anchorMin = low;
    handleRect->anchorMax = high;
  }
}

void Slider::FollowPointer(Vec2 screen) {
  RectTransform* area = nullptr;
  if (handleRect) area = handleRect->parentRect();
  if (area == nullptr && fillRect) area = fillRect->parentRect();
  if (area == nullptr) area = RectTransform::Of(gameObject());
  Vec2 local;
  if (!area->ScreenPointToLocal(screen, local)) return;
  const UiRect r = area->rect();
  const int axis = Axis();
  const float length = axis == 0 ? r.width : r.height;
  if (length <= 0.0f) return;
  // Local coordinates start at the pivot, so the rectangle's low edge is taken off first: in a
  // centred area 200 wide, x = 50 gives (50 + 100) / 200 = 0.75.
  float t = axis == 0 ? (local.x - r.x) / length : (local.y - r.y) / length;
  t = std::clamp(t, 0.0f, 1.0f);
  SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  if (!IsInteractable()) return;
  // The base call sets the pressed state and tint; the value then jumps to the pointer without
  // waiting for a drag.
  Selectable::OnPointerDown(data);
  FollowPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (!IsInteractable()) return;
  FollowPointer(data.position);
}

}  // namespace engine
