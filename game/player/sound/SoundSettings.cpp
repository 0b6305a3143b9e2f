/*
 * Reads, writes and saves the sound switches through Store, which picks the preference store anew
 * on each call, so a Configuration that appears later is used from then on.
 */
#include "game/player/sound/SoundSettings.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/common/Configuration.h"

namespace game {

engine::Preferences& SoundSettings::Store() {
  if (Configuration::instance != nullptr) return Configuration::instance->preferenceStore();
  return engine::Preferences::Shared();
}

bool SoundSettings::IsOn(std::string_view key) { return Store().GetInt(key, 1) == 1; }

void SoundSettings::Write(std::string_view key, bool on) { Store().SetInt(key, on ? 1 : 0); }

void SoundSettings::WriteMissingDefaults() {
  engine::Preferences& store = Store();
  // Only absence counts here: a stored 0 has its key, so a player's off choice survives.
  if (!store.HasKey(music_on)) store.SetInt(music_on, 1);
  if (!store.HasKey(sound_on)) store.SetInt(sound_on, 1);
}

void SoundSettings::Flush() {
  try {
    Store().Save();
  } catch (const std::exception& error) {
    engine::log::Error(std::string("could not save the sound switches: ") + error.what());
  }
}

}  // namespace game
