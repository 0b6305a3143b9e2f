#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "game/board/LevelEvents.h"

namespace engine {
class GameObject;
}

namespace game {

// What the board rules tell the presentation: pooled effects, sound cues and the level's
// events. Rules only tell; a presenter never changes a rule and the board keeps no
// pointer to any particular one. Every call is delivered at once, on the main thread, to
// every presenter added, in the order they were added; adding or removing presenters
// while a call is being delivered is safe (a removed one gets nothing more, an added one
// gets the next call).
class BoardPresenter {
 public:
  virtual ~BoardPresenter() = default;
  // The box explosion of colour 1..6 (BlueBoxExplosion .. YellowCookieExplosion), shown
  // at a world position.
  virtual void ShowBoxExplosion(int /*color*/, engine::Vec3 /*worldPosition*/) {}
  // A cue of the sound manager by its method name ("GingerbreadAudio").
  virtual void PlaySoundCue(std::string_view /*cue*/) {}
  virtual void OnLevelEvent(const LevelEvent& /*event*/) {}
  // Where the screen shows the moves left, as a world point (the pre-win play-out's
  // stars start there); nothing when this presenter shows no moves.
  [[nodiscard]] virtual std::optional<engine::Vec3> MovesLabelWorldPosition() const { return std::nullopt; }
};

// Not owned: a presenter must be removed before it is destroyed. Adding one twice adds
// it once.
void AddBoardPresenter(BoardPresenter* presenter);
void RemoveBoardPresenter(BoardPresenter* presenter) noexcept;

// Adds a presenter for the lifetime of this object.
class ScopedBoardPresenter {
 public:
  explicit ScopedBoardPresenter(BoardPresenter& presenter) : presenter_(presenter) { AddBoardPresenter(&presenter_); }
  ~ScopedBoardPresenter() { RemoveBoardPresenter(&presenter_); }
  ScopedBoardPresenter(const ScopedBoardPresenter&) = delete;
  ScopedBoardPresenter& operator=(const ScopedBoardPresenter&) = delete;

 private:
  BoardPresenter& presenter_;
};

void ShowBoxExplosion(int color, engine::Vec3 worldPosition);
void PlaySoundCue(std::string_view cue);
void EmitLevelEvent(const LevelEvent& event);
// The first answer of the presenters, in the order they were added.
[[nodiscard]] std::optional<engine::Vec3> AskMovesLabelWorldPosition();

// The board's own presenter: box explosions from the effects pool. The level scene adds
// it with the board.
class PooledEffectsPresenter : public BoardPresenter {
 public:
  void ShowBoxExplosion(int color, engine::Vec3 worldPosition) override;
};

// Takes a ready effect of the template at `templatePath` from the effects pool and
// places it at a world position. Null when the template is missing.
engine::GameObject* PlaceEffect(std::string_view templatePath, engine::Vec3 worldPosition);

// Registers the effect templates ("Effects/..." and "Stripes/..." of the catalogue),
// once; later calls do nothing.
void RegisterEffectTemplates();

}  // namespace game
