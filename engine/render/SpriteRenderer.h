#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IndexedRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Monotonic stamps shared by everything the scene renderer sorts, the last tie-breaker
// of the drawing order.
[[nodiscard]] std::uint64_t NextDrawCreationOrder() noexcept;

// Draws one sprite at its object's world transform.
//
// `sprite` is the path of an SVG under the resources folder; its world size comes from
// the picture (pixels / pixels-per-unit) unless `size` is set. Drawing order: sorting
// layer (registration order, see SortingLayers), then sortingOrder, then world z
// (nearer the camera, i.e. smaller z, drawn later), then creation order.
class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Vec2 size;  // world units at scale 1; (0, 0) means the picture's own size
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool flipX = false;
  bool flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Visible only inside the union of the active sprite masks (the board's cell masks
  // hide pieces that wait above the board).
  bool maskInteraction = false;

  // Monotonic creation stamp, the last tie-breaker of the drawing order.
  [[nodiscard]] std::uint64_t creationOrder() const noexcept { return creationOrder_; }

  // Every enabled renderer on an active object, in no particular order (removal swaps
  // the last one into the freed place); drawing order comes from DrawsBefore.
  [[nodiscard]] static const std::vector<SpriteRenderer*>& Active();

  // True when a is drawn before b (b covers a).
  [[nodiscard]] static bool DrawsBefore(const SpriteRenderer& a, const SpriteRenderer& b);

  SpriteRenderer();
  ~SpriteRenderer() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t creationOrder_;
  RegistrySlot registrySlot_;
  using Registry = IndexedRegistry<SpriteRenderer, &SpriteRenderer::registrySlot_>;
  static Registry& registry();
};

// A rectangular window (in its object's local units, centred on it, following its world
// position and scale) inside which masked sprite renderers are visible.
class SpriteMask : public Component {
 public:
  Vec2 size{1.0f, 1.0f};

  [[nodiscard]] static const std::vector<SpriteMask*>& Active();

  ~SpriteMask() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RegistrySlot registrySlot_;
  using Registry = IndexedRegistry<SpriteMask, &SpriteMask::registrySlot_>;
  static Registry& registry();
};

}  // namespace engine
