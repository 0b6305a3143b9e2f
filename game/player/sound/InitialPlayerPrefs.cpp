/*
 * Fills in missing sound switches on waking, then flushes the store.
 */
#include "game/player/sound/InitialPlayerPrefs.h"

#include "game/player/sound/SoundSettings.h"

namespace game {

void InitialPlayerPrefs::Awake() {
  SoundSettings::WriteMissingDefaults();
  SoundSettings::Flush();
}

}  // namespace game
