/*
 * Brings a scene's audio in line with the stored switches when it starts: it looks up the music
 * source by object name, has SoundManager fill in the defaults, then sets the volumes and
 * Configuration from what is stored.
 */
#include "game/player/sound/SoundMusicCon.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/common/Configuration.h"
#include "game/player/sound/BackgroundMusic.h"
#include "game/player/sound/SoundManager.h"
#include "game/player/sound/SoundSettings.h"

namespace game {

void SoundMusicCon::Start() {
  // Without that object the pointer keeps its null default and the volume step below is skipped.
  if (engine::GameObject* holder = engine::GameObject::Find(BackgroundMusic::kObjectName); holder != nullptr) {
    backgroundAudioSource = holder->GetComponent<engine::AudioSource>();
  }
  // This is a static call, so it works even when no SoundManager object exists, and it also saves
  // the store.
  SoundManager::InitSoundSettings();
  const bool soundOn = SoundSettings::IsOn(SoundSettings::sound_on);
  const bool musicOn = SoundSettings::IsOn(SoundSettings::music_on);
  // Full volume only with the music switch on: a track started at volume 0 while the
  // switch is off must stay silent.
  if (backgroundAudioSource != nullptr) backgroundAudioSource->SetVolume(musicOn ? 1.0f : 0.0f);
  engine::AudioListener::SetVolume(1.0f);
  if (Configuration* configuration = Configuration::instance; configuration != nullptr) {
    configuration->sound = soundOn;
    configuration->music = musicOn;
  }
  engine::log::Info(std::string("sound switches: sound ") + (soundOn ? "on" : "off") + ", music " +
                    (musicOn ? "on" : "off"));
}

}  // namespace game
