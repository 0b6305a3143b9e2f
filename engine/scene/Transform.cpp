/*
 * Keeps the parent and child links of the scene tree and converts between local and world space.
 * Only local values are stored; world values are worked out on each call by going up parent_, and
 * the world setters convert their argument through the parent before storing it. SetParent relies
 * on both: it reads the world values, relinks, then writes them back.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A zero scale has no inverse; returning 0 puts the flattened axis at local 0 instead of infinity.
float SafeInverse(float value) { return value != 0.0f ? 1.0f / value : 0.0f; }

Vec3 InverseScale(Vec3 v, Vec3 scale) {
  return {v.x * SafeInverse(scale.x), v.y * SafeInverse(scale.y), v.z * SafeInverse(scale.z)};
}

}  // namespace

Vec3 Transform::TransformPoint(Vec3 localPoint) const {
  // Scale, then rotate, then move. With scale 2, rotation 180 and position (10, 0, 0), the point
  // (1, 0, 0) becomes (2, 0, 0), (-2, 0, 0) and finally (8, 0, 0).
  Vec3 point = localPosition_ + RotateZ(Scale(localScale_, localPoint), localRotation_);
  return parent_ != nullptr ? parent_->TransformPoint(point) : point;
}

Vec3 Transform::InverseTransformPoint(Vec3 worldPoint) const {
  // Undoes the steps in reverse, starting at the root: (8, 0, 0) minus (10, 0, 0) is (-2, 0, 0),
  // turned back to (2, 0, 0), then divided by 2 to (1, 0, 0).
  const Vec3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
  return InverseScale(RotateZ(inParent - localPosition_, -localRotation_), localScale_);
}

Vec3 Transform::position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 worldPosition) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

float Transform::rotation() const {
  float degrees = localRotation_;
  // All turns are about Z, so they simply add up. The sum is not wrapped: 270 under 180 reads 450.
  for (const Transform* t = parent_; t != nullptr; t = t->parent_) degrees += t->localRotation_;
  return degrees;
}

void Transform::SetRotation(float worldDegrees) {
  localRotation_ = parent_ != nullptr ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
  Vec3 scale = localScale_;
  // Rotations are left out, so under a rotated parent with uneven scale this only approximates the
  // real stretch.
  for (const Transform* t = parent_; t != nullptr; t = t->parent_) scale = Scale(scale, t->localScale_);
  return scale;
}

Transform* Transform::root() const noexcept {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const noexcept {
  // Starts at this, so a transform counts as its own child; SetParent relies on that to refuse an
  // object as its own parent.
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  // Nothing changes here, sibling order included.
  if (newParent == parent_) return true;
  const std::string& self = gameObject()->name();
  if (gameObject()->IsDestroyed()) {
    log::Error("SetParent: refused on destroyed object '" + self + "'");
    return false;
  }
  if (newParent != nullptr && newParent->gameObject()->IsDestroyed()) {
    log::Error("SetParent: refused to put '" + self + "' under destroyed object '" +
               newParent->gameObject()->name() + "'");
    return false;
  }
  // A cycle would make the walks up parent_ endless.
  if (newParent != nullptr && newParent->IsChildOf(this)) {
    log::Error("SetParent: refused to put '" + self + "' under its own descendant '" +
               newParent->gameObject()->name() + "'");
    return false;
  }
  // Read before relinking, because these values depend on the old parent chain.
  const Vec3 worldPosition = position();
  const float worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  // With unit scale and no rotation, an object at world x 10 put under a parent at x 4 gets local
  // x 6. Otherwise the local values stay and the object moves with its new parent.
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    localScale_ = parent_ != nullptr ? InverseScale(worldScale, parent_->lossyScale()) : worldScale;
  }
  // Comes after relinking, since the new parent can change whether the object is active in the
  // hierarchy.
  if (World* world = World::Current()) world->ReparentActivation(*gameObject());
  return true;
}

Transform* Transform::GetChild(int index) const noexcept {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Transform* current = this;
  // Each pass consumes one name: "arm/hand" looks for "arm" here, then "hand" below it. The first
  // live match is final, with no return to a later sibling of the same name. A leading, trailing
  // or doubled slash gives an empty step and so null.
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    if (step.empty()) return nullptr;
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (!child->gameObject()->IsDestroyed() && child->gameObject()->name() == step) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    if (slash == std::string_view::npos) return const_cast<Transform*>(current);
    path.remove_prefix(slash + 1);
  }
}

int Transform::GetSiblingIndex() const noexcept {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // The index counts positions after removal: moving A to 2 in A, B, C leaves B, C and gives B, C,
  // A.
  const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
  // The size still includes this transform, so the index is one too high after removal and the
  // clamp brings it to the end.
  if (parent_ != nullptr) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace engine
