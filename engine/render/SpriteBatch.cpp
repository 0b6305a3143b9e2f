/*
 * Lists batches in a shared registry while they are enabled and fixes each one's creation order at
 * construction.
 */
#include "engine/render/SpriteBatch.h"

#include "engine/render/SpriteRenderer.h"

namespace engine {

SpriteBatch::SpriteBatch() : creationOrder_(NextDrawCreationOrder()) {}
// Covers a batch destroyed while still enabled.
SpriteBatch::~SpriteBatch() { registry().Remove(*this); }

SpriteBatch::Registry& SpriteBatch::registry() {
  static Registry batches;
  return batches;
}

const std::vector<SpriteBatch*>& SpriteBatch::Active() { return registry().Items(); }

void SpriteBatch::OnEnable() { registry().Add(*this); }
void SpriteBatch::OnDisable() { registry().Remove(*this); }

}  // namespace engine
