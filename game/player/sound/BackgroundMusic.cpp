/*
 * Keeps one music track alive across scenes and fades its volume. Create builds the scene object,
 * then Awake claims the shared Instance pointer and sets the volume from the stored switch, and
 * Start begins playback. Fades run as a named routine that writes only the volume, so the track
 * keeps playing after a fade-out.
 */
#include "game/player/sound/BackgroundMusic.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/player/sound/SoundBank.h"
#include "game/player/sound/SoundSettings.h"

namespace game {

BackgroundMusic* BackgroundMusic::Create() {
  if (Instance != nullptr) return Instance;
  engine::GameObject* object = engine::GameObject::Create(std::string(kObjectName));
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = SoundBank::Shared().Music();
  source->loop = true;
  // Added last so that Awake finds the source with its clip set. Awake is also what fills
  // Instance, so the return below relies on it having run by then.
  object->AddComponent<BackgroundMusic>();
  return Instance;
}

void BackgroundMusic::Awake() {
  if (Instance != nullptr && Instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject());
  m_audioSource = GetComponent<engine::AudioSource>();
  if (m_audioSource == nullptr) m_audioSource = gameObject()->AddComponent<engine::AudioSource>();
  if (!m_audioSource->clip) {
    m_audioSource->clip = SoundBank::Shared().Music();
    m_audioSource->loop = true;
  }
  m_audioSource->ignoreListenerVolume = true;
  m_audioSource->SetVolume(SoundSettings::IsOn(SoundSettings::music_on) ? 1.0f : 0.0f);
}

void BackgroundMusic::Start() {
  // The track runs from the start even with the switch off (at volume 0), as the music
  // button expects; only ToggleMusic(false) stops it.
  if (Instance == this && m_audioSource != nullptr && !m_audioSource->isPlaying()) m_audioSource->Play();
}

void BackgroundMusic::OnDestroy() {
  // A duplicate that Awake destroyed ends here too; without the check it would clear the live
  // player's pointer.
  if (Instance == this) Instance = nullptr;
}

void BackgroundMusic::FadeIn() {
  if (SoundSettings::IsOn(SoundSettings::music_on)) FadeAudio(1.0f, Fade::In);
}

void BackgroundMusic::FadeOut() {
  if (SoundSettings::IsOn(SoundSettings::music_on)) FadeAudio(1.0f, Fade::Out);
}

void BackgroundMusic::FadeAudio(float time, Fade fadeType) {
  StopRoutine("FadeAudio");
  StartRoutine(FadeSteps(time, fadeType), "FadeAudio");
}

engine::Routine BackgroundMusic::FadeSteps(float time, Fade fadeType) {
  const float from = fadeType == Fade::In ? 0.0f : 1.0f;
  const float to = fadeType == Fade::In ? 1.0f : 0.0f;
  if (m_audioSource == nullptr) co_return;
  if (!(time > 0.0f)) {
    m_audioSource->SetVolume(to);
    co_return;
  }
  const float rate = 1.0f / time;
  float i = 0.0f;
  while (i <= 1.0f) {
    i += rate * engine::Time::deltaTime();
    // The loop tests i before adding, so the last step can overshoot: a one-second fade at 0.25 s
    // frames reaches 1.0, then 1.25, which the clamp holds at the end volume.
    m_audioSource->SetVolume(from + (to - from) * std::clamp(i, 0.0f, 1.0f));
    // One step a frame: waiting rate × frame time instead would stretch every fade
    // shorter than a second to a full second.
    co_await engine::NextFrame();
  }
}

}  // namespace game
