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
#include "game/pieces/Item.h"

namespace game {
namespace {

constexpr float kPollSeconds = 0.1f;
constexpr float kStarFlightSeconds = 0.2f;

void ClosePopupNamed(const char* name) {
  if (engine::GameObject* popup = engine::GameObject::Find(name)) engine::Destroy(popup);
}

bool IsSpecial(const Item& piece) {
  return Item::IsBreaker(piece.type) || piece.type == ITEM_TYPE::ITEM_COLORCONE;
}

// Where the autoplay's stars start: the moves label of the screen, else the top middle
// of the view.
engine::Vec3 StarStart() {
  if (const auto label = AskMovesLabelWorldPosition()) return *label;
  const engine::Camera* camera = engine::Camera::main();
  const float top = camera != nullptr ? camera->orthographicSize : 5.0f;
  const engine::Vec3 cameraPosition = camera != nullptr ? camera->transform()->position() : engine::Vec3::Zero();
  return {cameraPosition.x, cameraPosition.y + top - 0.5f, 0.0f};
}

engine::GameObject* MakeStar(engine::Vec3 position) {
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
  const int index = engine::Random::Range(0, 3);
  switch (index) {
    case 0: PlaySoundCue("amazingAudio"); break;
    case 1: PlaySoundCue("exellentAudio"); break;
    default: PlaySoundCue("greatAudio"); break;
  }
  StartRoutine(InspiringPopup(index), "InspiringPopup");
}

engine::Routine itemGrid::InspiringPopup(int index) {
  static constexpr LevelPopup kPopups[3] = {LevelPopup::Amazing, LevelPopup::Excellent, LevelPopup::Great};
  static constexpr const char* kNames[3] = {"AmazingPopup(Clone)", "ExcellentPopup(Clone)", "GreatPopup(Clone)"};
  if (showingInspiringPopup) {
    co_await engine::NextFrame();
  } else {
    showingInspiringPopup = true;
  }
  if (index >= 0 && index < 3) RequestPopup(kPopups[index]);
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

  RequestPopup(LevelPopup::Completed);
  PlaySoundCue("PopupCompletedAudio");
  co_await engine::WaitForSeconds(1.0f);
  ClosePopupNamed("CompletedPopup(Clone)");
  co_await engine::WaitForSeconds(0.5f);

  state = GAME_STATE::PRE_WIN_AUTO_PLAYING;
  std::vector<engine::Ref<Item>> chosen;
  for (Item* piece : GetRandomItems(moveLeft)) chosen.emplace_back(piece);
  for (const engine::Ref<Item>& chosenPiece : chosen) {
    Item* piece = chosenPiece.get();
    if (piece == nullptr) continue;
    piece->SetRandomNextType();
    piece->nextSound = false;
    SpendMove(false);
    engine::Ref<engine::GameObject> star = MakeStar(StarStart());
    const engine::Vec3 from = star ? star->transform()->position() : engine::Vec3::Zero();
    const double start = engine::Time::time();
    while (true) {
      const float t = std::clamp(static_cast<float>(engine::Time::time() - start) / kStarFlightSeconds, 0.0f, 1.0f);
      if (!chosenPiece || !star) break;
      const engine::Vec3 to = chosenPiece->transform()->position();
      const float lift = std::sin(std::numbers::pi_v<float> * t);
      star->transform()->SetPosition(from + (to - from) * t + engine::Vec3(lift, lift, 0.0f));
      if (t >= 1.0f) break;
      co_await engine::NextFrame();
    }
    engine::Destroy(star.get());
    if (Item* target = chosenPiece.get()) target->Destroy(false);
    co_await engine::WaitForSeconds(0.1f);
  }

  co_await engine::WaitForSeconds(0.5f);
  while (true) {
    std::vector<Item*> specials = GetAllSpecialItems();
    while (!specials.empty()) {
      Item* picked = specials[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(specials.size())))];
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
  PlaySoundCue("PopupWinAudio");
  RequestPopup(LevelPopup::Win);
}

void itemGrid::SaveLevelInfo() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) return;
  star = score < level->score_Star_1 ? 0 : score < level->score_Star_2 ? 1 : score < level->score_Star_3 ? 2 : 3;
  engine::log::Info("Level " + std::to_string(level->Stage) + " finished with score " + std::to_string(score) +
                    " and " + std::to_string(star) + " stars");
  // The result is the board's; the save listens to LevelEnded and writes it.
  outcome_ = {LevelResult::Won, star, score, level->Stage};
  EmitLevelEvent(LevelEnded{outcome_});
}

std::vector<Item*> itemGrid::GetRandomItems(int number) const {
  std::vector<Item*> boxes;
  for (Item* piece : GetListItems()) {
    if (piece != nullptr && piece->IsCookie() && piece->node) boxes.push_back(piece);
  }
  std::vector<Item*> chosen;
  while (static_cast<int>(chosen.size()) < number && !boxes.empty()) {
    const auto at = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(boxes.size())));
    chosen.push_back(boxes[at]);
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
