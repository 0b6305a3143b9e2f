#pragma once

#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

// A scene's sound controller: at start it takes the music's source ("BGSoundFX"),
// sets the master volume to 1, makes sure the switches have their defaults and mirrors
// them on Configuration, and logs both. Main thread only.
class SoundMusicCon final : public engine::Component {
 public:
  engine::AudioSource* backgroundAudioSource = nullptr;

 protected:
  void Start() override;
};

}  // namespace game
