#pragma once

#include "engine/scene/Component.h"

namespace game {

// Gives a fresh install its settings: when it wakes, writes 1 to "music_on" and
// "sound_on" where the key is missing (a stored 0 is kept). Main thread only.
class InitialPlayerPrefs final : public engine::Component {
 protected:
  void Awake() override;
};

}  // namespace game
