#pragma once

#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

// The music player: one looping track for the whole run. The first one to wake becomes
// `Instance` and survives scene changes; a later one removes its own scene object. Its
// audio source ignores the listener (master) volume, so the sound switch never mutes
// the music; its volume follows the stored "music_on" switch (0 or 1). Main thread only.
class BackgroundMusic final : public engine::Component {
 public:
  enum class Fade { In = 0, Out = 1 };

  // The scene object the music plays on, as the switches find it.
  static constexpr std::string_view kObjectName = "BGSoundFX";
  static inline BackgroundMusic* Instance = nullptr;

  // Creates the "BGSoundFX" object playing the bank's track, unless a music player
  // lives already; returns the live one.
  static BackgroundMusic* Create();

  engine::AudioSource* m_audioSource = nullptr;

  // One-second fades, only while "music_on" is 1.
  void FadeIn();
  void FadeOut();
  // Moves the volume from 0 to 1 (In) or 1 to 0 (Out) over `time` seconds of game
  // time, a step every frame. A new fade replaces one still running; a time of 0 or
  // less sets the end volume at once.
  void FadeAudio(float time, Fade fadeType);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine FadeSteps(float time, Fade fadeType);
};

}  // namespace game
