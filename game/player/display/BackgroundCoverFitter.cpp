/*
 * Recomputes the covering size from the parent on enable and again each late frame, so it follows
 * a parent that changes size.
 */
#include "game/player/display/BackgroundCoverFitter.h"

#include "engine/ui/RectTransform.h"

namespace game {

void BackgroundCoverFitter::OnEnable() { UpdateRect(); }

void BackgroundCoverFitter::LateUpdate() { UpdateRect(); }

void BackgroundCoverFitter::UpdateRect() {
  // Keeps a nested call from starting over while the rectangle is being written.
  if (m_Updating) return;
  m_Updating = true;
  m_Rect = engine::RectTransform::Of(gameObject());
  m_Parent = m_Rect != nullptr ? m_Rect->parentRect() : nullptr;
  if (m_Parent != nullptr && m_AspectRatio > 0.0f) {
    const engine::Vec2 parent = m_Parent->size();
    const float w = parent.x;
    const float h = parent.y;
    if (w > 0.0f && h > 0.0f) {
      m_Rect->anchorMin = {0.5f, 1.0f};
      m_Rect->anchorMax = {0.5f, 1.0f};
      m_Rect->pivot = {0.5f, 1.0f};
      m_Rect->anchoredPosition = {0.0f, 0.0f};
      // With a ratio of 0.5, a 600 x 1000 parent (0.6) gives 600 x 1200, and a 400 x 1000 one
      // (0.4) gives 500 x 1000.
      m_Rect->sizeDelta = m_AspectRatio < w / h ? engine::Vec2{w, w / m_AspectRatio} : engine::Vec2{h * m_AspectRatio, h};
    }
  }
  m_Updating = false;
}

}  // namespace game
