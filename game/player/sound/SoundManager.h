#pragma once

#include "engine/scene/Singleton.h"

namespace game {

// Owns the two sound switches for the whole run (it survives scene changes; a second
// one removes its own object). Every toggle writes the preference store, mirrors the
// switch on Configuration (so that cloud saves carry it) and saves the store at once.
// Main thread only.
class SoundManager final : public engine::Singleton<SoundManager> {
 public:
  // Creates the "SoundManager" object unless one lives; returns the live one.
  static SoundManager* Create();

  // Writes 1 to "music_on" and "sound_on" where missing, copies both into Configuration
  // (when it exists) and saves the store.
  static void InitSoundSettings();

  void ToggleSound(bool isOn);
  // Also starts the background track (at full volume) when on and stops it when off.
  void ToggleMusic(bool isOn);

 protected:
  void Awake() override;
};

}  // namespace game
