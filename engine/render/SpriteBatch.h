#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/IndexedRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// One quad of a batch, wholly in world space: its centre, turn (degrees, counter-clockwise
// with y up), size in world units and tint.
struct BatchQuad {
  Vec3 position;
  float rotation = 0.0f;
  Vec2 size;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

// Many quads of one sprite that take one place in the drawing order, as one sprite
// renderer would (sorting layer, sortingOrder, the object's world z, creation order);
// within the batch, quads are drawn in the order Quads() lists them, each at its own
// world transform (the object's transform does not move them). Particles are its use.
class SpriteBatch : public Component {
 public:
  std::string sprite;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // What to draw this frame; read by the renderer after LateUpdate.
  [[nodiscard]] virtual std::span<const BatchQuad> Quads() const = 0;

  [[nodiscard]] std::uint64_t creationOrder() const noexcept { return creationOrder_; }
  // Every enabled batch on an active object, in no particular order.
  [[nodiscard]] static const std::vector<SpriteBatch*>& Active();

  SpriteBatch();
  ~SpriteBatch() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t creationOrder_;
  RegistrySlot registrySlot_;
  using Registry = IndexedRegistry<SpriteBatch, &SpriteBatch::registrySlot_>;
  static Registry& registry();
};

}  // namespace engine
