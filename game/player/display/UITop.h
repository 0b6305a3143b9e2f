#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/board/Effects.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The in-level top bar: level number, moves left, the score counting up and a progress bar
// with three star marks that turn gold as the level's star scores are reached. It reads
// the level's number and star scores from StageLoader at Start; the moves and the score
// follow the board's level events while it is enabled. Widgets are set by the template
// that builds the bar; a missing one is skipped. Main thread only.
class UITop : public engine::Component, public BoardPresenter {
 public:
  static constexpr const char* kMovesRing = "Effects/Moves Ring";
  static constexpr const char* kGoldMark = "sprites/ui/star_gold.svg";

  engine::Text* levelText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* movesText = nullptr;
  engine::Image* progess = nullptr;  // horizontally filled, 0..1
  engine::Image* doll = nullptr;
  engine::Image* progressStar1 = nullptr;
  engine::Image* progressStar2 = nullptr;
  engine::Image* progressStar3 = nullptr;

  float progress = 0.0f;  // target fill of the last UpdateProgressBar, 0..1
  float progress1 = 0.33f;
  float progress2 = 0.66f;
  float progress3 = 1.0f;
  std::int32_t star1 = 0;
  std::int32_t star2 = 0;
  std::int32_t star3 = 0;
  bool greeting1 = false;
  bool greeting2 = false;
  bool greeting3 = false;
  float duration = 0.5f;  // seconds of every count-up and fill
  std::int32_t start = 0;
  std::int32_t moves = 0;  // shown; follows the board's MovesChanged

  void OnLevelEvent(const LevelEvent& event) override;
  [[nodiscard]] std::optional<engine::Vec3> MovesLabelWorldPosition() const override;

  // Counts the score label up to `score` over `duration` (routine "StartUpdateScore").
  void UpdateScoreAmount(int score);
  // Moves the bar toward the fill for `score` (routine "StartUpdateProgress") and turns
  // the mark of the band it lands in gold, once.
  void UpdateProgressBar(int score);
  // One move less on the label, never below 0; `effect` plays the ring at the label.
  void DecreaseMoves(bool effect = false);
  // The label shows 10 moves (keep playing).
  void Set5Moves();

  // The world point under the centre of the moves label, seen by the main camera; the
  // top middle of the view without the label or a camera.
  [[nodiscard]] engine::Vec3 MovesWorldPosition() const;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine StartUpdateScore(int target);
  engine::Routine StartUpdateProgress(float target);
  engine::Routine Star2Gold(engine::Image* image);
  void ShowMoves();
  void PlayMovesRing();
};

}  // namespace game
