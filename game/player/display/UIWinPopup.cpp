/*
 * Presents the result of a won level and gives back one life. Start hides the stars and the
 * continue button, launches ShowStars, and then fills in the texts, raises the life and asks for a
 * cloud save without waiting for the stars. ShowStars later reads the star count from the board
 * again and brings the hidden widgets back in order. The popup only displays the coin bonus; no
 * coins are added here.
 */
#include "game/player/display/UIWinPopup.h"

#include "engine/routine/Wait.h"
#include <algorithm>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/EffectsPool.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/display/UiBuilding.h"
#include "game/player/sound/SFXManager.h"

namespace game {
namespace {

// Gives 0 without a loader, for which LevelTitle writes a plain "Level".
int CurrentStage() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }

void SetShown(engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->gameObject()->SetActive(shown);
}

// Finds the button through its caption, so the label must stay a direct child of the button.
// Without a label or a parent the result is null and callers skip the button.
engine::GameObject* ContinueButton(engine::Text* label) {
  if (label == nullptr) return nullptr;
  engine::Transform* parent = label->transform()->parent();
  return parent != nullptr ? parent->gameObject() : nullptr;
}

}  // namespace

void UIWinPopup::Start() {
  const int stage = CurrentStage();
  if (levelText != nullptr) levelText->text = ui::LevelTitle(stage);
  SetShown(star1, false);
  SetShown(star2, false);
  SetShown(star3, false);
  // Hidden until the end of ShowStars, so the player cannot continue before the stars have been
  // shown.
  if (engine::GameObject* button = ContinueButton(buttonText)) button->SetActive(false);
  StartRoutine(ShowStars(), "ShowStars");

  const itemGrid* board = itemGrid::instance;
  const Configuration* config = Configuration::instance;
  const int stars = board != nullptr ? board->star : 0;
  int bonus = 0;
  // Any star count other than 1, 2 or 3 gives no bonus.
  if (config != nullptr) bonus = stars == 3 ? config->bonus3Star : stars == 2 ? config->bonus2Star : stars == 1 ? config->bonus1Star : 0;
  if (bonusText != nullptr) bonusText->text = std::to_string(bonus);
  if (scoreText != nullptr) scoreText->text = "Score: " + std::to_string(board != nullptr ? board->score : 0);
  // On the last level there is no next one to continue to, so the button reads "Close".
  if (config != nullptr && stage == config->maxLevel && buttonText != nullptr) buttonText->text = "Close";

  // The returned life is not written to the preference store: a player who never spent
  // a life would get a life record and a fresh life stamp there, which the cloud merge
  // would take for a real change. The cloud save carries it; the next local life save
  // (a spend, pause or quit) writes it.
  if (Configuration* lives = Configuration::instance) lives->life = std::min(lives->life + 1, lives->maxLife);
  GoogleSdkRuntime::SaveCloudSaveNow("finish_life_reward");
}

// With three stars they appear at about 1, 1.5 and 2 seconds and the button at 4; with none, the
// button comes at 3.
engine::Routine UIWinPopup::ShowStars() {
  co_await engine::WaitForSeconds(1.0f);
  // Looked up again after the wait instead of being kept from Start. Across the later waits only
  // the count is held, not the pointer.
  const itemGrid* board = itemGrid::instance;
  const int stars = board != nullptr ? board->star : 0;
  if (stars >= 1) RevealStar(star1, [] { SFXManager::instance().PlaySingleSound("Star1Audio"); });
  if (stars >= 2) {
    co_await engine::WaitForSeconds(0.5f);
    RevealStar(star2, [] { SFXManager::instance().PlaySingleSound("Star2Audio"); });
  }
  if (stars >= 3) {
    co_await engine::WaitForSeconds(0.5f);
    RevealStar(star3, [] { SFXManager::instance().PlaySingleSound("Star3Audio"); });
  }
  co_await engine::WaitForSeconds(1.0f);
  co_await engine::WaitForSeconds(1.0f);
  if (engine::GameObject* button = ContinueButton(buttonText)) button->SetActive(true);
}

void UIWinPopup::RevealStar(engine::Image* star, void (*cue)()) {
  SetShown(star, true);
  // The cue sounds even when the star widget is missing; only the picture and effect depend on it.
  cue();
  if (star == nullptr || !engine::Resources::HasTemplate(kStarExplode)) return;
  if (engine::GameObject* effect = EffectsPool::Spawn(kStarExplode, transform()->position())) {
    // The effect spawns at the popup's position and is then attached under the star it belongs to.
    effect->transform()->SetParent(star->transform());
  }
}

void UIWinPopup::MapAutoPopup() {
  SFXManager::instance().PlaySingleSound("ButtonClickAudio");
  // Only leaves the number for later: stage 7 stores 8. No transition starts here.
  if (Configuration::instance != nullptr) Configuration::instance->autoPopup = CurrentStage() + 1;
}

}  // namespace game
