#include "engine/physics/Physics2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// True when candidate is drawn above current (so a touch should reach it first).
bool DrawnAbove(Collider2D* candidate, Collider2D* current) {
  auto* candidateRenderer = candidate->GetComponent<SpriteRenderer>();
  auto* currentRenderer = current->GetComponent<SpriteRenderer>();
  if (candidateRenderer != nullptr && currentRenderer != nullptr && candidateRenderer != currentRenderer) {
    return SpriteRenderer::DrawsBefore(*currentRenderer, *candidateRenderer);
  }
  if ((candidateRenderer != nullptr) != (currentRenderer != nullptr)) return candidateRenderer != nullptr;
  // Two colliders of one drawn object, or two undrawn ones: the later enabled wins.
  return candidate->enableOrder() > current->enableOrder();
}

}  // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint) {
  Collider2D* best = nullptr;
  for (Collider2D* collider : Collider2D::Active()) {
    if (!collider->ContainsWorldPoint(worldPoint)) continue;
    if (best == nullptr || DrawnAbove(collider, best)) best = collider;
  }
  return best;
}

}  // namespace engine
