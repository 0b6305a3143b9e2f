/*
 * Builds a clickable sound switch and keeps its picture, the master volume, the stored "sound_on"
 * value and the live Configuration in step. Create wires the click to OnClick, which runs Toggle
 * first because the sprite is chosen from the m_on that Toggle has just flipped.
 */
#include "game/player/sound/SoundButton.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/common/Configuration.h"
#include "game/player/sound/SoundSettings.h"
#include "game/common/SpriteSwapper.h"
#include "game/player/sound/SwitchButtonLayout.h"

namespace game {

SoundButton* SoundButton::Create(engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size) {
  engine::GameObject* object = CreateSwitchButtonObject("SoundButton", parent, position, size, kOnSprite, kOffSprite);
  auto* button = object->AddComponent<SoundButton>();
  AddSwitchClick(*object, [button] { button->OnClick(); });
  return button;
}

void SoundButton::Awake() { m_spriteSwapper = GetComponent<SpriteSwapper>(); }

void SoundButton::Start() {
  // A missing key reads as 1, and any stored value other than 1 counts as off.
  const int stored = SoundSettings::Store().GetInt(SoundSettings::sound_on, 1);
  engine::log::Info("sound switch stored: " + std::to_string(stored));
  engine::AudioListener::SetVolume(1.0f);
  m_on = stored == 1;
  // One swap is made only for off, which relies on the button starting with its on picture.
  if (!m_on && m_spriteSwapper != nullptr) m_spriteSwapper->SwapSprite();
}

void SoundButton::Toggle() {
  m_on = !m_on;
  engine::AudioListener::SetVolume(m_on ? 1.0f : 0.0f);
  SoundSettings::Write(SoundSettings::sound_on, m_on);
  if (Configuration::instance != nullptr) Configuration::instance->sound = m_on;
  // Flush logs a standard exception from saving instead of passing it on, so OnClick still reaches
  // its sprite update.
  SoundSettings::Flush();
}

void SoundButton::ToggleSprite() {
  m_on = !m_on;
  if (m_spriteSwapper != nullptr) m_spriteSwapper->SwapSprite();
}

void SoundButton::OnClick() {
  Toggle();
  if (m_spriteSwapper != nullptr) m_spriteSwapper->ShowSwitch(m_on);
}

}  // namespace game
