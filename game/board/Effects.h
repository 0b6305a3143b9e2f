#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace game {

// What the board rules ask of the presentation: pooled effects and sound cues. Rules
// only request; the effects pool and the sound manager serve the requests once they
// install themselves. With no presenter installed (headless runs) a request shows and
// plays nothing, which never changes a rule. Main thread only.
class BoardPresenter {
 public:
  virtual ~BoardPresenter() = default;
  // The box explosion of colour 1..6 (BlueBoxExplosion .. YellowCookieExplosion),
  // shown at a world position.
  virtual void ShowBoxExplosion(int color, engine::Vec3 worldPosition) = 0;
  // A cue of the sound manager by its method name ("GingerbreadAudio").
  virtual void PlaySoundCue(std::string_view cue) = 0;
};

// Installs the presenter that serves the requests below (nullptr removes it). Not owned:
// it must stay alive until removed.
void InstallBoardPresenter(BoardPresenter* presenter) noexcept;
[[nodiscard]] BoardPresenter* CurrentBoardPresenter() noexcept;

void ShowBoxExplosion(int color, engine::Vec3 worldPosition);
void PlaySoundCue(std::string_view cue);

}  // namespace game
