#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class SpriteSwapper;

// The music switch button. Switched off it keeps the track running at volume 0 (so it
// comes back in step); its click runs OnClick, which toggles the stored switch and then
// shows the sprite of the new state, so the picture and "music_on" never drift apart.
// Main thread only.
class MusicButton final : public engine::Component {
 public:
  static constexpr const char* kOnSprite = "sprites/ui/music_on.svg";
  static constexpr const char* kOffSprite = "sprites/ui/music_off.svg";

  // A ready button named "MusicButton" under `parent` (a UI element), `size` canvas
  // units large at `position` from the parent's centre, its click wired to OnClick.
  static MusicButton* Create(engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size = {120.0f, 120.0f});

  SpriteSwapper* m_spriteSwapper = nullptr;
  bool m_on = true;
  // The music's source, from the "BGSoundFX" object at start; null when there is none.
  engine::AudioSource* backgroundAudioSource = nullptr;

  // Flips the switch: the music's volume 1 when now on, else 0; "music_on" and
  // Configuration.music follow, and the store is saved.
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
