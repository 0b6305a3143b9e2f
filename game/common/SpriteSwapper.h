#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

// Swaps the picture of the image on its object between two sprites. It starts
// unswapped, showing the image's designed sprite; each SwapSprite flips `m_swapped`
// and shows `enabledSprite` when swapped, `disabledSprite` when not. The switch
// buttons design their image in the on look and set `enabledSprite` to the off look,
// so the first swap (a switch starting off) shows off. Main thread only.
class SpriteSwapper final : public engine::Component {
 public:
  std::string enabledSprite;
  std::string disabledSprite;
  bool m_swapped = false;
  engine::Image* m_image = nullptr;

  void SwapSprite();
  [[nodiscard]] bool IsEnabled() const noexcept { return m_swapped; }
  // Swaps only when needed so that the off look shows exactly when `on` is false.
  void ShowSwitch(bool on);

 protected:
  void Awake() override;
};

}  // namespace game
