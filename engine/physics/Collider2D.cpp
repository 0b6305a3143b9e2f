/*
 * Keeps a shared list of the enabled colliders and tests points against boxes and circles placed
 * in the world by their object's transform.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Counts from 1, so an enableOrder of 0 marks a collider that was never enabled.
std::uint64_t NextEnableOrder() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

// Active() hands out raw pointers, so a destroyed collider must not stay listed.
Collider2D::~Collider2D() { registry().Remove(*this); }

Collider2D::Registry& Collider2D::registry() {
  static Registry colliders;
  return colliders;
}

const std::vector<Collider2D*>& Collider2D::Active() { return registry().Items(); }

void Collider2D::OnEnable() {
  enableOrder_ = NextEnableOrder();
  registry().Add(*this);
}

void Collider2D::OnDisable() { registry().Remove(*this); }

Vec2 Collider2D::WorldScale() const {
  const Vec3 scale = transform()->lossyScale();
  // Absolute values keep the extents positive on a mirrored object.
  return {std::fabs(scale.x), std::fabs(scale.y)};
}

Vec2 Collider2D::WorldCentre() const {
  const Vec3 centre = transform()->TransformPoint(Vec3(offset.x, offset.y, 0.0f));
  return {centre.x, centre.y};
}

bool BoxCollider2D::ContainsWorldPoint(Vec2 point) const {
  const Vec2 centre = WorldCentre();
  const Vec2 scale = WorldScale();
  return std::fabs(point.x - centre.x) <= 0.5f * size.x * scale.x &&
         std::fabs(point.y - centre.y) <= 0.5f * size.y * scale.y;
}

bool CircleCollider2D::ContainsWorldPoint(Vec2 point) const {
  const Vec2 centre = WorldCentre();
  const Vec2 scale = WorldScale();
  // The larger axis scale wins, so an unevenly scaled circle stays a circle: radius 0.5 at scale
  // (2, 1) reaches 1.
  const float r = radius * std::max(scale.x, scale.y);
  const float dx = point.x - centre.x;
  const float dy = point.y - centre.y;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace engine
