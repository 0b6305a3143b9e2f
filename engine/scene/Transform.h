#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Position, rotation and scale of an object relative to its parent, and the parent /
// child links. 2D rotation: one angle in degrees about z, counter-clockwise. World
// values are computed from the chain of parents on every read (trees are shallow).
class Transform final : public Component {
 public:
  Transform() = default;

  [[nodiscard]] Vec3 localPosition() const noexcept { return localPosition_; }
  void SetLocalPosition(Vec3 position) noexcept { localPosition_ = position; }
  [[nodiscard]] float localRotation() const noexcept { return localRotation_; }
  void SetLocalRotation(float degrees) noexcept { localRotation_ = degrees; }
  [[nodiscard]] Vec3 localScale() const noexcept { return localScale_; }
  void SetLocalScale(Vec3 scale) noexcept { localScale_ = scale; }
  // (0, 0, z) forms for code that thinks in Euler angles; x and y are ignored.
  [[nodiscard]] Vec3 localEulerAngles() const noexcept { return {0.0f, 0.0f, localRotation_}; }
  void SetLocalEulerAngles(Vec3 degrees) noexcept { localRotation_ = degrees.z; }

  [[nodiscard]] Vec3 position() const;
  void SetPosition(Vec3 worldPosition);
  [[nodiscard]] float rotation() const;
  void SetRotation(float worldDegrees);
  [[nodiscard]] Vec3 eulerAngles() const { return {0.0f, 0.0f, rotation()}; }
  // Product of the scales up the chain (exact while no parent is rotated with a
  // non-uniform scale, which a 2D scene never needs).
  [[nodiscard]] Vec3 lossyScale() const;

  [[nodiscard]] Vec3 TransformPoint(Vec3 localPoint) const;
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 worldPoint) const;

  [[nodiscard]] Transform* parent() const noexcept { return parent_; }
  [[nodiscard]] Transform* root() const noexcept;
  // Re-parents under parent (a root when null). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are. Refused
  // (logged, returns false) when parent is this transform, one of its descendants, or
  // destroyed.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] bool IsChildOf(const Transform* ancestor) const noexcept;

  [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children_.size()); }
  // nullptr when index is out of range. A destroyed child stays listed until the end
  // of the frame, as it does for the rest of the frame.
  [[nodiscard]] Transform* GetChild(int index) const noexcept;
  // Slash-separated path of child names ("Panel/Button/Label"), each step the first
  // matching child that is not destroyed, active or not; nullptr when a step fails.
  [[nodiscard]] Transform* Find(std::string_view path) const;

  [[nodiscard]] int GetSiblingIndex() const noexcept;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  friend class World;

  Vec3 localPosition_{};
  float localRotation_ = 0.0f;
  Vec3 localScale_ = Vec3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  bool childrenPruneQueued_ = false;  // World: listed for removal of destroyed children
};

}  // namespace engine
