/*
 * Flips an image between two sprites; without an image on the object, only the flag changes.
 */
#include "game/common/SpriteSwapper.h"

#include "engine/ui/Image.h"

namespace game {

void SpriteSwapper::Awake() { m_image = GetComponent<engine::Image>(); }

void SpriteSwapper::SwapSprite() {
  m_swapped = !m_swapped;
  if (m_image != nullptr) m_image->sprite = m_swapped ? enabledSprite : disabledSprite;
}

void SpriteSwapper::ShowSwitch(bool on) {
  // IsEnabled means the off look, so equal values are the mismatch.
  if (IsEnabled() == on) SwapSprite();
}

}  // namespace game
