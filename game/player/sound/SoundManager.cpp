/*
 * Applies changes of the sound and music switches to the preference store and, when one exists, to
 * Configuration, then saves. The music switch also drives the live background track, while the
 * sound switch leaves the master volume to other code. Awake fills in missing defaults.
 */
#include "game/player/sound/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/common/Configuration.h"
#include "game/player/sound/BackgroundMusic.h"
#include "game/player/sound/SoundSettings.h"

namespace game {

SoundManager* SoundManager::Create() {
  if (instance != nullptr) return instance;
  engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
  return instance;
}

void SoundManager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  InitSoundSettings();
}

void SoundManager::InitSoundSettings() {
  // Defaults go in before the reads below, so Configuration copies values that are really stored.
  SoundSettings::WriteMissingDefaults();
  if (Configuration* configuration = Configuration::instance; configuration != nullptr) {
    configuration->sound = SoundSettings::IsOn(SoundSettings::sound_on);
    configuration->music = SoundSettings::IsOn(SoundSettings::music_on);
  }
  SoundSettings::Flush();
}

void SoundManager::ToggleSound(bool isOn) {
  SoundSettings::Write(SoundSettings::sound_on, isOn);
  if (Configuration::instance != nullptr) Configuration::instance->sound = isOn;
  SoundSettings::Flush();
}

void SoundManager::ToggleMusic(bool isOn) {
  SoundSettings::Write(SoundSettings::music_on, isOn);
  if (Configuration::instance != nullptr) Configuration::instance->music = isOn;
  BackgroundMusic* music = BackgroundMusic::Instance;
  // With no track or no source the playback step is skipped, but the preference is still written
  // and saved.
  if (music != nullptr && music->m_audioSource != nullptr) {
    if (isOn) {
      // The track may have been left at volume 0 by the music button or a start with
      // the switch off; switched on, it must be heard.
      music->m_audioSource->SetVolume(1.0f);
      // A track that is already playing is not started again, so switching on twice only resets
      // its volume.
      if (!music->m_audioSource->isPlaying()) music->m_audioSource->Play();
    } else {
      music->m_audioSource->Stop();
    }
  }
  SoundSettings::Flush();
}

}  // namespace game
