/*
 * Keeps the lists of enabled sprite renderers and masks, and decides which of two renderers is
 * drawn first. Enabling adds a component to its class's registry, and disabling or destroying
 * takes it out. Active() hands out a reference, so a loop over it must not enable or disable
 * components of that class.
 */
#include "engine/render/SpriteRenderer.h"

#include <tuple>

#include "engine/render/SortingLayers.h"
#include "engine/scene/Transform.h"

namespace engine {

std::uint64_t NextDrawCreationOrder() noexcept {
  static std::uint64_t next = 0;
  return ++next;
}

SpriteRenderer::SpriteRenderer() : creationOrder_(NextDrawCreationOrder()) {}
// Covers destruction without a preceding OnDisable; after one, Remove meets a renderer that is
// already out.
SpriteRenderer::~SpriteRenderer() { registry().Remove(*this); }

SpriteRenderer::Registry& SpriteRenderer::registry() {
  static Registry renderers;
  return renderers;
}

const std::vector<SpriteRenderer*>& SpriteRenderer::Active() { return registry().Items(); }

void SpriteRenderer::OnEnable() { registry().Add(*this); }
void SpriteRenderer::OnDisable() { registry().Remove(*this); }

bool SpriteRenderer::DrawsBefore(const SpriteRenderer& a, const SpriteRenderer& b) {
  const int layerA = SortingLayers::IndexOf(a.sortingLayerName);
  const int layerB = SortingLayers::IndexOf(b.sortingLayerName);
  // Larger z is farther from the camera and drawn first, so the key is -z ascending.
  const float nearA = -a.transform()->position().z;
  const float nearB = -b.transform()->position().z;
  // At equal layer and sortingOrder, z 5 and z 2 give keys -5 and -2, so the sprite at 5 is drawn
  // first.
  return std::make_tuple(layerA, a.sortingOrder, nearA, a.creationOrder_) <
         std::make_tuple(layerB, b.sortingOrder, nearB, b.creationOrder_);
}

SpriteMask::~SpriteMask() { registry().Remove(*this); }

SpriteMask::Registry& SpriteMask::registry() {
  static Registry masks;
  return masks;
}

const std::vector<SpriteMask*>& SpriteMask::Active() { return registry().Items(); }

void SpriteMask::OnEnable() { registry().Add(*this); }
void SpriteMask::OnDisable() { registry().Remove(*this); }

}  // namespace engine
