/*
 * Turns board events into the top bar's moves label, score count-up and progress fill.
 * OnLevelEvent stores and shows the moves at once, while a score starts two routines that run over
 * `duration` seconds: one for the number, one for the bar. UpdateProgressBar also starts the gold
 * star change, guarded by the `greeting` flags. Start must have read the star scores before a
 * score arrives, as they bound the bands of the bar.
 */
#include "game/player/display/UITop.h"

#include "engine/routine/Wait.h"
#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardTemplates.h"
#include "game/board/EffectsPool.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"
#include "game/player/display/UiBuilding.h"

namespace game {

void UITop::Start() {
  const StageLoader* level = StageLoader::instance;
  if (levelText != nullptr) levelText->text = ui::LevelTitle(level != nullptr ? level->Stage : 0);
  if (scoreText != nullptr) scoreText->text = "0";
  ShowMoves();
  if (level != nullptr) {
    star1 = level->score_Star_1;
    star2 = level->score_Star_2;
    star3 = level->score_Star_3;
  }
  if (progess != nullptr) progess->fillAmount = 0.0f;
}

void UITop::UpdateScoreAmount(int score) { StartRoutine(StartUpdateScore(score), "StartUpdateScore"); }

engine::Routine UITop::StartUpdateScore(int target) {
  float t = 0.0f;
  while (t < duration) {
    // `start` is read afresh every frame: a count-up running beside this one may end and
    // move it.
    const float share = std::clamp(t / duration, 0.0f, 1.0f);
    // With `start` 100, `target` 300 and half the duration gone, the label shows 200. The cast
    // drops fractions.
    const int shown = static_cast<int>(static_cast<float>(start) + share * static_cast<float>(target - start));
    if (scoreText != nullptr) scoreText->text = std::to_string(shown);
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
  }
  // `start` moves only when a count-up ends, so the next one begins from the last finished score.
  // The label is set again because the loop's last step may fall short of the target.
  start = target;
  if (scoreText != nullptr) scoreText->text = std::to_string(target);
}

// Each star band fills its own part of the bar in proportion. With stars at 1000 and 2000, a score
// of 500 gives 0.5 * 0.33 = 0.165, and 1500 gives 0.33 + 0.5 * 0.33 = 0.495.
void UITop::UpdateProgressBar(int score) {
  const auto band = [](int from, int to, int value) {
    // An empty band counts as full, which avoids a division by zero.
    return to > from ? static_cast<float>(value - from) / static_cast<float>(to - from) : 1.0f;
  };
  if (score < star1) {
    progress = band(0, star1, score) * progress1;
  } else if (score < star2) {
    progress = progress1 + band(star1, star2, score) * (progress2 - progress1);
    if (!greeting1) {
      // Set before the routine starts, so more scores in the same band do not start it again
      // during its wait.
      greeting1 = true;
      StartRoutine(Star2Gold(progressStar1), "Star2Gold");
    }
  } else if (score < star3) {
    progress = progress2 + band(star2, star3, score) * (progress3 - progress2);
    if (!greeting2) {
      greeting2 = true;
      StartRoutine(Star2Gold(progressStar2), "Star2Gold");
    }
  } else {
    progress = progress3;
    if (!greeting3) {
      greeting3 = true;
      StartRoutine(Star2Gold(progressStar3), "Star2Gold");
    }
  }
  StartRoutine(StartUpdateProgress(progress), "StartUpdateProgress");
}

engine::Routine UITop::StartUpdateProgress(float target) {
  if (progess == nullptr) co_return;
  // Begins from the fill on screen, not from the previous target, so a new score during a running
  // fill does not make the bar jump.
  const float from = progess->fillAmount;
  float t = 0.0f;
  while (t < duration) {
    progess->fillAmount = from + std::clamp(t / duration, 0.0f, 1.0f) * (target - from);
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
  }
}

engine::Routine UITop::Star2Gold(engine::Image* image) {
  // The wait is as long as the fill, so the mark changes about when the bar arrives.
  co_await engine::WaitForSeconds(duration);
  if (image == nullptr) co_return;
  RegisterBoardTemplates();
  // The board draws its gold star from the template; the bar falls back to the UI's own.
  const std::string sprite = TemplateSprite(Configuration::StarGold());
  image->sprite = sprite.empty() ? std::string(kGoldMark) : sprite;
}

void UITop::OnEnable() { AddBoardPresenter(this); }

void UITop::OnDisable() { RemoveBoardPresenter(this); }

void UITop::OnLevelEvent(const LevelEvent& event) {
  if (const auto* changed = std::get_if<MovesChanged>(&event)) {
    // The ring marks a move by the player; other changes of the count update the label silently.
    if (changed->byPlayer) PlayMovesRing();
    moves = changed->movesLeft;
    ShowMoves();
  } else if (const auto* resumed = std::get_if<LevelResumed>(&event)) {
    PlayMovesRing();
    moves = resumed->movesLeft;
    ShowMoves();
  } else if (const auto* score = std::get_if<ScoreChanged>(&event)) {
    UpdateProgressBar(score->score);
    UpdateScoreAmount(score->score);
  }
}

std::optional<engine::Vec3> UITop::MovesLabelWorldPosition() const {
  if (movesText == nullptr) return std::nullopt;
  // The label is checked first because MovesWorldPosition would answer with a fallback point,
  // while this caller can be told there is none.
  return MovesWorldPosition();
}

void UITop::DecreaseMoves(bool effect) {
  if (effect) PlayMovesRing();
  // At 0 moves the label stays as it is, though the ring may already have played.
  if (moves - 1 >= 0) {
    --moves;
    ShowMoves();
  }
}

void UITop::Set5Moves() {
  PlayMovesRing();
  moves = 10;
  if (movesText != nullptr) movesText->text = "10";
}

void UITop::ShowMoves() {
  if (movesText != nullptr) movesText->text = std::to_string(moves);
}

void UITop::PlayMovesRing() {
  if (movesText == nullptr || !engine::Resources::HasTemplate(kMovesRing)) return;
  EffectsPool::Spawn(kMovesRing, MovesWorldPosition());
}

engine::Vec3 UITop::MovesWorldPosition() const {
  const engine::Camera* camera = engine::Camera::main();
  // Without a camera there is no view to measure, so the answer is the world origin.
  if (camera == nullptr) return engine::Vec3::Zero();
  if (movesText != nullptr) {
    const engine::PixelRect rect = movesText->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Vec3 world = camera->ScreenToWorldPoint({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
    world.z = 0.0f;
    return world;
  }
  const engine::Vec3 centre = camera->transform()->position();
  // Half a unit below the camera's height plus its orthographic size: a camera at y 0 with size 5
  // gives y 4.5.
  return {centre.x, centre.y + camera->orthographicSize - 0.5f, 0.0f};
}

}  // namespace game
