// The end of a level: encouragement popups, the pre-win autoplay that spends the moves
// left once every target is done, and saving the result.

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/pieces/Item.h"
#include "game/player/save/CoreData.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/sound/SFXManager.h"
#include "game/player/display/UITop.h"

namespace game {
namespace {

// Plays out the end of a won level and stores its result. PreWinAutoPlay first sends a star to a
// random ordinary piece for each move it can spend, then sets off special pieces until a match
// pass leaves none, and only then saves and opens the win popup. The board's state is changed at
// each stage, because other board code acts on it while the routine is waiting. Pieces can vanish
// during a wait, so they are held by Ref or collected again afterwards. Saving sets the star count
// first, then stores statistics and bonus coins separately, so a failure in one does not stop the
// other.
constexpr float kPollSeconds = 0.1f;
constexpr float kStarFlightSeconds = 0.2f;

void ClosePopupNamed(const char* name) {
  if (engine::GameObject* popup = engine::GameObject::Find(name)) engine::Destroy(popup);
}

bool IsSpecial(const Item& piece) {
  return Item::IsBreaker(piece.type) || piece.type == ITEM_TYPE::ITEM_COLORCONE;
}

// Where the autoplay's stars start: the top bar's moves text, else the top middle of
// the screen.
engine::Vec3 StarStart(const itemGrid& board) {
  if (board.uiTop != nullptr && board.uiTop->movesText != nullptr) return board.uiTop->MovesWorldPosition();
  const engine::Camera* camera = engine::Camera::main();
  // The orthographic size is half the visible height, so the star starts half a unit below the
  // upper edge. Without a camera this gives 0 + 5 - 0.5 = 4.5.
  const float top = camera != nullptr ? camera->orthographicSize : 5.0f;
  const engine::Vec3 cameraPosition = camera != nullptr ? camera->transform()->position() : engine::Vec3::Zero();
  return {cameraPosition.x, cameraPosition.y + top - 0.5f, 0.0f};
}

engine::GameObject* MakeStar(engine::Vec3 position) {
  // Without a template, a plain object with a sprite renderer takes its place, so the caller gets
  // a star to move either way.
  if (engine::Resources::HasTemplate(Configuration::StarGold())) {
    return engine::Resources::Instantiate(Configuration::StarGold(), position);
  }
  engine::GameObject* star = engine::GameObject::Create("StarGold");
  star->transform()->SetPosition(position);
  auto* renderer = star->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = TemplateSprite(Configuration::StarGold());
  renderer->sortingLayerName = "On Top UI";
  return star;
}

}  // namespace

void itemGrid::ShowInspiringPopup() {
  SFXManager& sound = SFXManager::instance();
  // The upper bound is exclusive, so the index is 0, 1 or 2.
  const int index = engine::Random::Range(0, 3);
  PopupOpener* opener = nullptr;
  switch (index) {
    case 0: opener = amazingPopup; sound.amazingAudio(); break;
    case 1: opener = excellentPopup; sound.exellentAudio(); break;
    default: opener = greatPopup; sound.greatAudio(); break;
  }
  StartRoutine(InspiringPopup(opener, index), "InspiringPopup");
}

engine::Routine itemGrid::InspiringPopup(PopupOpener* opener, int index) {
  // The order must follow the switch in ShowInspiringPopup, since the same index picks the popup
  // to open there and the name to close here.
  static constexpr const char* kNames[3] = {"AmazingPopup(Clone)", "ExcellentPopup(Clone)", "GreatPopup(Clone)"};
  // A call that overlaps a running one is put back by a frame, not dropped.
  if (showingInspiringPopup) {
    co_await engine::NextFrame();
  } else {
    showingInspiringPopup = true;
  }
  if (opener != nullptr) opener->OpenPopup();
  co_await engine::WaitForSeconds(1.0f);
  if (index >= 0 && index < 3) ClosePopupNamed(kNames[index]);
  co_await engine::WaitForSeconds(1.0f);
  showingInspiringPopup = false;
}

engine::Routine itemGrid::PreWinAutoPlay() {
  HideHint();
  dropTime = 1;
  state = GAME_STATE::OPENING_POPUP;
  co_await engine::WaitForSeconds(0.5f);

  if (completedPopup != nullptr) completedPopup->OpenPopup();
  SFXManager::instance().PopupCompletedAudio();
  co_await engine::WaitForSeconds(1.0f);
  ClosePopupNamed("CompletedPopup(Clone)");
  co_await engine::WaitForSeconds(0.5f);

  // From here on DestroyNeighborItems returns early, so the pieces destroyed by the autoplay do no
  // damage next to them.
  state = GAME_STATE::PRE_WIN_AUTO_PLAYING;
  std::vector<engine::Ref<Item>> chosen;
  // At most one piece is chosen per move left. With 5 moves and only 3 eligible pieces, three
  // stars fly and moveLeft ends at 2.
  for (Item* piece : GetRandomItems(moveLeft)) chosen.emplace_back(piece);
  for (const engine::Ref<Item>& chosenPiece : chosen) {
    Item* piece = chosenPiece.get();
    // An earlier star may already have destroyed this piece; it is then skipped and costs no move.
    if (piece == nullptr) continue;
    piece->SetRandomNextType();
    piece->nextSound = false;
    --moveLeft;
    if (uiTop != nullptr) uiTop->DecreaseMoves(false);
    engine::Ref<engine::GameObject> star = MakeStar(StarStart(*this));
    const engine::Vec3 from = star ? star->transform()->position() : engine::Vec3::Zero();
    const double start = engine::Time::time();
    while (true) {
      // Progress runs from 0 to 1 over the flight time: 0.1 s into a 0.2 s flight gives 0.5.
      const float t = std::clamp(static_cast<float>(engine::Time::time() - start) / kStarFlightSeconds, 0.0f, 1.0f);
      if (!chosenPiece || !star) break;
      // The target is read each frame, so the star follows a piece that moves during the flight.
      const engine::Vec3 to = chosenPiece->transform()->position();
      // The sine is 0 at both ends and 1 halfway, which bends the path: at t = 0.5 the star is at
      // the midpoint shifted by (1, 1).
      const float lift = std::sin(std::numbers::pi_v<float> * t);
      star->transform()->SetPosition(from + (to - from) * t + engine::Vec3(lift, lift, 0.0f));
      // Tested after the move, so the star reaches its target before the loop ends.
      if (t >= 1.0f) break;
      co_await engine::NextFrame();
    }
    engine::Destroy(star.get());
    if (Item* target = chosenPiece.get()) target->Destroy(false);
    co_await engine::WaitForSeconds(0.1f);
  }

  co_await engine::WaitForSeconds(0.5f);
  // The match pass at the end of a round can leave new special pieces, so rounds repeat until one
  // ends with none.
  while (true) {
    std::vector<Item*> specials = GetAllSpecialItems();
    while (!specials.empty()) {
      Item* picked = specials[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(specials.size())))];
      // No swap supplies a colour for the cone here, so one is drawn from the level.
      if (picked->type == ITEM_TYPE::ITEM_COLORCONE) {
        const StageLoader* level = StageLoader::instance;
        if (level != nullptr) picked->DestroyItemsSameColor(level->RandomColor());
      }
      picked->Destroy(false);
      while (destroyingItems > 0) co_await engine::WaitForSeconds(kPollSeconds);
      co_await engine::NextFrame();
      Drop();
      while (droppingItems > 0) co_await engine::WaitForSeconds(kPollSeconds);
      co_await engine::NextFrame();
      // The old list holds raw pointers from before the waits, and those pieces may be gone. It
      // must be rebuilt before the next pick.
      specials = GetAllSpecialItems();
    }
    const engine::RoutineHandle recheck = StartRoutine(DestroyMatches(), "DestroyMatches");
    while (IsRoutineRunning(recheck)) co_await engine::NextFrame();
    if (GetAllSpecialItems().empty()) break;
  }

  while (destroyingItems > 0) co_await engine::WaitForSeconds(kPollSeconds);
  co_await engine::NextFrame();
  while (droppingItems > 0) co_await engine::WaitForSeconds(kPollSeconds);
  co_await engine::NextFrame();
  co_await engine::WaitForSeconds(0.5f);

  state = GAME_STATE::OPENING_POPUP;
  SaveLevelInfo();
  SFXManager::instance().PopupWinAudio();
  if (winPopup != nullptr) winPopup->OpenPopup();
}

void itemGrid::SaveLevelInfo() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) return;
  // A score equal to a threshold earns that star: with thresholds 1000, 2000 and 3000, a score of
  // 2000 gives 2 stars. The thresholds must rise for this chain to work.
  star = score < level->score_Star_1 ? 0 : score < level->score_Star_2 ? 1 : score < level->score_Star_3 ? 2 : 3;
  engine::log::Info("Level " + std::to_string(level->Stage) + " finished with score " + std::to_string(score) +
                    " and " + std::to_string(star) + " stars");
  CoreData* data = CoreData::instance;
  if (data == nullptr) {
    engine::log::Error("Level " + std::to_string(level->Stage) + " result not saved: no player data");
    return;
  }
  const Configuration* config = Configuration::instance;
  // Without a configuration the limit is 0, so no further level is opened.
  const int maxLevel = config != nullptr ? config->maxLevel : 0;
  try {
    data->SaveLevelStatistics(level->Stage, score, star);
    const int opened = data->GetOpendedLevel();
    // Only finishing the newest open level opens another. Replaying level 3 with level 7 open
    // changes nothing, and the last level opens none beyond the maximum.
    if (opened == level->Stage && opened < maxLevel) data->SaveOpendedLevel(opened + 1);
  } catch (const std::exception& error) {
    engine::log::Error("Level " + std::to_string(level->Stage) + " statistics not saved: " + error.what());
  }
  GoogleSdkRuntime::SaveCloudSaveNow("level_completed");
  int bonus = 0;
  if (config != nullptr) {
    bonus = star == 1 ? config->bonus1Star : star == 2 ? config->bonus2Star : star == 3 ? config->bonus3Star : 0;
  }
  if (bonus > 0) {
    // This has its own try block, so the coins are still attempted when saving the statistics has
    // thrown.
    try {
      data->SavePlayerCoin(AddSaturating(data->GetPlayerCoin(), bonus, kCoinCeiling));
    } catch (const std::exception& error) {
      engine::log::Error("Level " + std::to_string(level->Stage) + " bonus of " + std::to_string(bonus) +
                         " coins not saved: " + error.what());
    }
  }
  GoogleSdkRuntime::SaveCloudSaveNow("finish_reward_claimed");
}

std::vector<Item*> itemGrid::GetRandomItems(int number) const {
  std::vector<Item*> boxes;
  for (Item* piece : GetListItems()) {
    if (piece != nullptr && piece->IsCookie() && piece->node) boxes.push_back(piece);
  }
  std::vector<Item*> chosen;
  // Stops early when the candidates run out, so the result may be shorter than asked; zero or a
  // negative number gives an empty list.
  while (static_cast<int>(chosen.size()) < number && !boxes.empty()) {
    const auto at = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(boxes.size())));
    chosen.push_back(boxes[at]);
    // Removing the pick keeps the same piece from being chosen twice.
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return chosen;
}

std::vector<Item*> itemGrid::GetAllSpecialItems() const {
  std::vector<Item*> specials;
  for (Item* piece : GetListItems()) {
    if (piece != nullptr && IsSpecial(*piece)) specials.push_back(piece);
  }
  return specials;
}

}  // namespace game
