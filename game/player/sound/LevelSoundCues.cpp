/*
 * Registers itself as a board presenter while enabled and forwards each cue name to the shared
 * SFXManager.
 */
#include "game/player/sound/LevelSoundCues.h"

#include "game/player/sound/SFXManager.h"

namespace game {

void LevelSoundCues::OnEnable() { AddBoardPresenter(this); }

void LevelSoundCues::OnDisable() { RemoveBoardPresenter(this); }

void LevelSoundCues::PlaySoundCue(std::string_view cue) { SFXManager::instance().PlaySingleSound(cue); }

}  // namespace game
