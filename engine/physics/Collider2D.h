#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/IndexedRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// 2D shapes for the point hit test of touches. Sizes are in the object's local units
// and follow its world scale; rotation is ignored (the game's touch targets are upright).
class Collider2D : public Component {
 public:
  Vec2 offset;

  [[nodiscard]] virtual bool ContainsWorldPoint(Vec2 point) const = 0;

  // Every enabled collider on an active object, in no particular order (removal swaps
  // the last one into the freed place).
  [[nodiscard]] static const std::vector<Collider2D*>& Active();

  // Rises each time a collider is enabled: the later enabled of two equal hits wins.
  [[nodiscard]] std::uint64_t enableOrder() const noexcept { return enableOrder_; }

  ~Collider2D() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  [[nodiscard]] Vec2 WorldCentre() const;
  [[nodiscard]] Vec2 WorldScale() const;

 private:
  std::uint64_t enableOrder_ = 0;
  RegistrySlot registrySlot_;
  using Registry = IndexedRegistry<Collider2D, &Collider2D::registrySlot_>;
  static Registry& registry();
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1.0f, 1.0f};
  [[nodiscard]] bool ContainsWorldPoint(Vec2 point) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  [[nodiscard]] bool ContainsWorldPoint(Vec2 point) const override;
};

}  // namespace engine
