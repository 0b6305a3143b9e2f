#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A scroll view: dragging moves `content` (a direct child of `viewport`, or of the
// scroll rect's own object when there is no viewport) inside the viewport, which clips
// it (a RectMask2D is added to the viewport when it has none).
//
// Movement: Unrestricted lets the content go anywhere; Elastic lets it be dragged past
// its edges with growing resistance and springs it back (`elasticity` is the spring's
// smoothing time in seconds); Clamped stops it at the edges. After a drag the content
// keeps its `velocity` (canvas units per second) and slows down by the factor
// `decelerationRate` per second, when `inertia` is on. Runs on unscaled time, so it
// scrolls while the game is paused. `onValueChanged` fires with the normalised
// position whenever the content moves.
class ScrollRect final : public Component, public PointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Vec2 velocity;
  UiEvent<Vec2> onValueChanged;

  // 0..1 per axis: 0 shows the left (bottom) end of the content, 1 the right (top) end.
  // An axis whose content fits in the view reads 0.
  [[nodiscard]] Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 position);
  [[nodiscard]] float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float position);
  [[nodiscard]] float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float position);
  void StopMovement() { velocity = {}; }
  [[nodiscard]] bool dragging() const noexcept { return dragging_; }

  [[nodiscard]] bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vec2 min;
    Vec2 max;
    [[nodiscard]] Vec2 size() const { return max - min; }
  };
  [[nodiscard]] RectTransform* ViewRect();
  [[nodiscard]] Bounds ViewBounds();
  [[nodiscard]] Bounds ContentBounds();
  [[nodiscard]] Vec2 CalculateOffset(Vec2 delta);
  void SetContentAnchoredPosition(Vec2 position);
  void SetNormalized(float value, int axis);

  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  Vec2 previousPosition_;
  bool dragging_ = false;
  bool havePrevious_ = false;
};

}  // namespace engine
