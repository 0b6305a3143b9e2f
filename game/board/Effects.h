#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

// What the board rules ask of the presentation: pooled effects and sound cues. Rules
// only request. An installed presenter serves the requests; without one they go to the
// effects pool and the sound manager (which records cues headlessly). Neither ever
// changes a rule. Main thread only.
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

// Takes a ready effect of the template at `templatePath` from the effects pool and
// places it at a world position. Null when the template is missing.
engine::GameObject* PlaceEffect(std::string_view templatePath, engine::Vec3 worldPosition);

// Registers the effect templates ("Effects/..." and "Stripes/..." of the catalogue),
// once; later calls do nothing.
void RegisterEffectTemplates();

}  // namespace game
