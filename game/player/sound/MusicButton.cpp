/*
 * Builds the music switch and keeps four things in step with it: the music's volume, the stored
 * setting, the Configuration copy and the sprite. Awake finds the sprite swapper, Start brings
 * volume and picture in line with the stored switch, and each click then goes through OnClick.
 */
#include "game/player/sound/MusicButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/common/Configuration.h"
#include "game/player/sound/BackgroundMusic.h"
#include "game/player/sound/SoundSettings.h"
#include "game/common/SpriteSwapper.h"
#include "game/player/sound/SwitchButtonLayout.h"

namespace game {

MusicButton* MusicButton::Create(engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size) {
  engine::GameObject* object = CreateSwitchButtonObject("MusicButton", parent, position, size, kOnSprite, kOffSprite);
  auto* button = object->AddComponent<MusicButton>();
  AddSwitchClick(*object, [button] { button->OnClick(); });
  return button;
}

void MusicButton::Awake() { m_spriteSwapper = GetComponent<SpriteSwapper>(); }

void MusicButton::Start() {
  if (engine::GameObject* holder = engine::GameObject::Find(BackgroundMusic::kObjectName); holder != nullptr) {
    backgroundAudioSource = holder->GetComponent<engine::AudioSource>();
  }
  m_on = SoundSettings::IsOn(SoundSettings::music_on);
  // The stored switch decides the volume: full volume with the switch off would play
  // music the player turned off.
  if (backgroundAudioSource != nullptr) backgroundAudioSource->SetVolume(m_on ? 1.0f : 0.0f);
  // The button is taken to start on its "on" picture, so a single swap shows "off"; with the
  // switch on nothing needs changing.
  if (!m_on && m_spriteSwapper != nullptr) m_spriteSwapper->SwapSprite();
}

void MusicButton::Toggle() {
  m_on = !m_on;
  if (backgroundAudioSource != nullptr) {
    backgroundAudioSource->SetVolume(m_on ? 1.0f : 0.0f);
    // Stopped by ToggleMusic(false) earlier in the run: switched on here, it must sound.
    if (m_on && !backgroundAudioSource->isPlaying()) backgroundAudioSource->Play();
  }
  SoundSettings::Write(SoundSettings::music_on, m_on);
  if (Configuration::instance != nullptr) Configuration::instance->music = m_on;
  SoundSettings::Flush();
}

// Not part of a click: called along with Toggle it would flip m_on a second time and undo the
// change in memory.
void MusicButton::ToggleSprite() {
  m_on = !m_on;
  if (m_spriteSwapper != nullptr) m_spriteSwapper->SwapSprite();
}

void MusicButton::OnClick() {
  Toggle();
  // Passes the state itself instead of swapping, so the picture does not depend on which sprite
  // was showing before.
  if (m_spriteSwapper != nullptr) m_spriteSwapper->ShowSwitch(m_on);
}

}  // namespace game
