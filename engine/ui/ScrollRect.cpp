/*
 * Scrolls a content rectangle by rewriting its anchoredPosition, from pointer drags, from inertia
 * and spring steps, or from a normalised position. OnBeginDrag stores where pointer and content
 * started, and OnDrag places the content from that pair. LateUpdate runs the free motion, measures
 * the velocity during a drag and fires onValueChanged. Both movement paths use CalculateOffset,
 * which compares content and view bounds in the view's local space and returns the correction back
 * to the edge.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

float& AxisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far the content moves when dragged `overStretching` units past its edge in a
// view `viewSize` long: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  const float sign = overStretching < 0.0f ? -1.0f : 1.0f;
  // The result nears viewSize but never reaches it: 100 units past the edge of a view 200 long
  // give about 43.
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// A critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step reached or crossed the target from either side. Stopping there keeps the
  // content from swinging past its edge.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

}  // namespace

void ScrollRect::Awake() { RectTransform::Of(gameObject()); }

// The viewport is usually assigned after the component is added, so the mask waits
// for Start.
void ScrollRect::Start() {
  if (viewport && viewport->GetComponent<RectMask2D>() == nullptr) viewport->gameObject()->AddComponent<RectMask2D>();
}

void ScrollRect::OnDisable() {
  // Drops a drag cut short by disabling: OnDrag ignores the rest of that gesture, and no old
  // velocity moves the content once it is enabled again.
  dragging_ = false;
  velocity = {};
}

RectTransform* ScrollRect::ViewRect() { return viewport ? viewport.get() : RectTransform::Of(gameObject()); }

ScrollRect::Bounds ScrollRect::ViewBounds() {
  const UiRect r = ViewRect()->rect();
  return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() {
  if (!content) return ViewBounds();
  const UiRect r = content->RectIn(*ViewRect());
  Bounds bounds{r.min(), r.max()};
  // Content smaller than the view behaves as if it filled the view about its pivot,
  // so it rests where its pivot puts it instead of bouncing between the edges.
  const Vec2 excess = ViewBounds().size() - bounds.size();
  for (int axis = 0; axis < 2; ++axis) {
    const float extra = AxisOf(excess, axis);
    if (extra <= 0.0f) continue;
    const float pivot = AxisOf(content->pivot, axis);
    // For content 200 long in a view of 300, extra is 100. A pivot of 1 lowers min by 100 and
    // leaves max alone, so the content rests against the top or right edge.
    AxisOf(bounds.min, axis) -= extra * pivot;
    AxisOf(bounds.max, axis) += extra * (1.0f - pivot);
  }
  return bounds;
}

// Returns what must be added after moving the content by `delta` to leave no gap at an edge. The
// delta is added straight to bounds in view space, so content and view must share the same unit
// scale.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const Bounds view = ViewBounds();
  Bounds bounds = ContentBounds();
  const bool enabledAxes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!enabledAxes[axis]) continue;
    const float low = AxisOf(bounds.min, axis) + AxisOf(delta, axis);
    const float high = AxisOf(bounds.max, axis) + AxisOf(delta, axis);
    // ContentBounds is at least as long as the view, so only one end can show a gap. With a view
    // of 0..100 and content at -50..150, a delta of 70 puts low at 20 and gives an offset of -20.
    if (low > AxisOf(view.min, axis)) {
      AxisOf(offset, axis) = AxisOf(view.min, axis) - low;
    } else if (high < AxisOf(view.max, axis)) {
      AxisOf(offset, axis) = AxisOf(view.max, axis) - high;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  if (!content) return;
  if (!horizontal) position.x = content->anchoredPosition.x;
  if (!vertical) position.y = content->anchoredPosition.y;
  content->anchoredPosition = position;
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  if (!content || !isActiveAndEnabled()) return;
  if (!ViewRect()->ScreenPointToLocal(data.position, pointerStartLocal_)) return;
  contentStartPosition_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  if (!dragging_ || !content) return;
  Vec2 local;
  if (!ViewRect()->ScreenPointToLocal(data.position, local)) return;
  // Measured from the start of the drag rather than added up per event, so the resistance does not
  // accumulate and moving the pointer back retraces the path.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_) * scrollSensitivity;
  // CalculateOffset measures the content where it is now, so it needs the step from there, not the
  // whole drag distance.
  const Vec2 offset = CalculateOffset(position - content->anchoredPosition);
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Vec2 viewSize = ViewBounds().size();
    // The offset points back towards the edge, so subtracting its damped length puts the content
    // beyond the edge again, but by less than the pointer went.
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewSize.y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  // The first run takes the current position as its baseline, so the initial placement counts
  // neither as velocity nor as a change.
  if (!havePrevious_) {
    previousPosition_ = content->anchoredPosition;
    havePrevious_ = true;
  }
  // Avoids dividing by zero below. previousPosition_ is left alone, so a move made in such a frame
  // is still reported later.
  if (dt <= 0.0f) return;
  const Vec2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vec2{} || velocity != Vec2{})) {
    Vec2 position = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = AxisOf(velocity, axis);
      // Chosen per axis: one can spring back while the other still glides.
      if (movementType == MovementType::Elastic && AxisOf(offset, axis) != 0.0f) {
        float& p = AxisOf(position, axis);
        p = SmoothDamp(p, p + AxisOf(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, two
        // half-second steps of about 0.367 equal one full second.
        speed *= std::pow(decelerationRate, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        AxisOf(position, axis) += speed * dt;
      } else {
        speed = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia) {
    const Vec2 newVelocity = (content->anchoredPosition - previousPosition_) / dt;
    // Blends in a share of the newest speed, 0.2 for a 0.02 second frame, so one jerky frame does
    // not set the throw and holding still before release drains it.
    velocity = Lerp(velocity, newVelocity, std::min(1.0f, dt * 10.0f));
  }
  // Compares with the last reported position, so several moves in one frame give one event, and
  // positions set from code are reported here too.
  if (content->anchoredPosition != previousPosition_) {
    previousPosition_ = content->anchoredPosition;
    onValueChanged.Invoke(normalizedPosition());
  }
}

Vec2 ScrollRect::normalizedPosition() {
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds();
  Vec2 result;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = AxisOf(bounds.size(), axis) - AxisOf(view.size(), axis);
    if (hidden <= 0.0f) continue;
    // With content at -50..150 and a view of 0..100, 100 units are hidden and 50 of them lie
    // before the view, which reads 0.5.
    AxisOf(result, axis) = (AxisOf(view.min, axis) - AxisOf(bounds.min, axis)) / hidden;
  }
  return result;
}

void ScrollRect::SetNormalized(float value, int axis) {
  if (!content) return;
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds();
  const float hidden = AxisOf(bounds.size(), axis) - AxisOf(view.size(), axis);
  // The inverse of normalizedPosition: 0.5 with 100 hidden units puts the content's low end 50
  // before the view's. When nothing is hidden, any value leads to the same resting place.
  const float targetMin = AxisOf(view.min, axis) - value * hidden;
  Vec2 position = content->anchoredPosition;
  AxisOf(position, axis) += targetMin - AxisOf(bounds.min, axis);
  // Written directly, so it also moves an axis that `horizontal` or `vertical` locks against
  // dragging. The event follows from LateUpdate.
  content->anchoredPosition = position;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  SetNormalized(position.x, 0);
  SetNormalized(position.y, 1);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) { SetNormalized(position, 1); }
void ScrollRect::SetHorizontalNormalizedPosition(float position) { SetNormalized(position, 0); }

}  // namespace engine
