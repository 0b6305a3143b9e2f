#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <tuple>

#include "engine/render/SortingLayers.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) {
    *found = list.back();
    list.pop_back();
  }
}

std::vector<SpriteRenderer*>& RendererRegistry() {
  static std::vector<SpriteRenderer*> renderers;
  return renderers;
}

std::vector<SpriteMask*>& MaskRegistry() {
  static std::vector<SpriteMask*> masks;
  return masks;
}

std::uint64_t NextCreationOrder() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

SpriteRenderer::SpriteRenderer() : creationOrder_(NextCreationOrder()) {}

const std::vector<SpriteRenderer*>& SpriteRenderer::Active() { return RendererRegistry(); }

void SpriteRenderer::OnEnable() { RendererRegistry().push_back(this); }
void SpriteRenderer::OnDisable() { RemoveFrom(RendererRegistry(), this); }

bool SpriteRenderer::DrawsBefore(const SpriteRenderer& a, const SpriteRenderer& b) {
  const int layerA = SortingLayers::IndexOf(a.sortingLayerName);
  const int layerB = SortingLayers::IndexOf(b.sortingLayerName);
  // Larger z is farther from the camera and drawn first, so the key is -z ascending.
  const float nearA = -a.transform()->position().z;
  const float nearB = -b.transform()->position().z;
  return std::make_tuple(layerA, a.sortingOrder, nearA, a.creationOrder_) <
         std::make_tuple(layerB, b.sortingOrder, nearB, b.creationOrder_);
}

const std::vector<SpriteMask*>& SpriteMask::Active() { return MaskRegistry(); }

void SpriteMask::OnEnable() { MaskRegistry().push_back(this); }
void SpriteMask::OnDisable() { RemoveFrom(MaskRegistry(), this); }

}  // namespace engine
