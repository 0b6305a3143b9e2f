#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A value between `minValue` and `maxValue` (whole numbers only, if asked) set by
// pressing or dragging along it. `fillRect` is stretched from the start to the value,
// `handleRect` sits at the value; both are placed by anchors inside their parents, and
// the pointer is read against the handle's parent (else the fill's, else the slider's
// own rectangle). `onValueChanged` fires with the new value whenever it changes.
class Slider final : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  [[nodiscard]] float minValue() const noexcept { return minValue_; }
  [[nodiscard]] float maxValue() const noexcept { return maxValue_; }
  // Keeps the value inside the new range.
  void SetRange(float minValue, float maxValue);

  [[nodiscard]] float value() const noexcept { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0..1 of the range.
  [[nodiscard]] float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  [[nodiscard]] bool HandlesDrag() const override { return true; }
  [[nodiscard]] bool DragsWithoutThreshold() const override { return true; }
  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

 protected:
  void OnEnable() override;

 private:
  [[nodiscard]] float Clamp(float value) const;
  void UpdateVisuals();
  void FollowPointer(Vec2 screen);
  [[nodiscard]] int Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  }
  [[nodiscard]] bool Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  }

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace engine
