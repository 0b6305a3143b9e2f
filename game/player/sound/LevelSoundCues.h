#pragma once

#include "engine/scene/Component.h"
#include "game/board/Effects.h"

namespace game {

// Plays the board's sound cues through the sound manager while enabled (silent where
// the audio device is, which still records what was asked).
class LevelSoundCues : public engine::Component, public BoardPresenter {
 public:
  void PlaySoundCue(std::string_view cue) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
