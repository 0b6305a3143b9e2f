#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class SpriteSwapper;

// The sound switch button. Its click runs OnClick, which toggles the stored switch and
// then shows the sprite of the switch's new state, so the picture and "sound_on" never
// drift apart however the taps come. Main thread only.
class SoundButton final : public engine::Component {
 public:
  static constexpr const char* kOnSprite = "sprites/ui/sound_on.svg";
  static constexpr const char* kOffSprite = "sprites/ui/sound_off.svg";

  // A ready button named "SoundButton" under `parent` (a UI element), `size` canvas
  // units large at `position` from the parent's centre, its click wired to OnClick.
  static SoundButton* Create(engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size = {120.0f, 120.0f});

  SpriteSwapper* m_spriteSwapper = nullptr;
  bool m_on = true;

  // Flips the switch: master volume 1 when now on, else 0; "sound_on" and
  // Configuration.sound follow, and the store is saved.
  void Toggle();
  // Flips `m_on` and swaps the sprite, storing nothing.
  void ToggleSprite();
  // What a click does: Toggle, then the sprite shown for the new state.
  void OnClick();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace game
