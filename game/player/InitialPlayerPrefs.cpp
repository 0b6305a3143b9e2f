/*
 * Has SoundSettings write its missing defaults on waking, then flush.
 */
#include "game/player/InitialPlayerPrefs.h"

#include "game/player/SoundSettings.h"

namespace game {

void InitialPlayerPrefs::Awake() {
  SoundSettings::WriteMissingDefaults();
  SoundSettings::Flush();
}

}  // namespace game
