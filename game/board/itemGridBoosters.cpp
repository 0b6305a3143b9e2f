// The board's side of the boosters: what each in-level booster does to the pieces, the
// oven booster's two-piece swap, the start boosters at level start, and the arming the
// booster bar asks for. The owned counts are not the board's: it says what was used
// (BoosterSpent, StartBoosterApplied) and the counts' keeper above it takes them.

#include <vector>

#include "engine/core/Random.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/common/FloatingTextManager.h"
#include "game/pieces/Item.h"

namespace game {
namespace {

constexpr float kLineStepSeconds = 0.1f;  // between two cells of the row and column boosters
constexpr float kAfterSwapSeconds = 0.1f;

bool IsInLevelBooster(BOOSTER_TYPE type) {
  return type >= BOOSTER_TYPE::SINGLE_BREAKER && type <= BOOSTER_TYPE::OVEN_BREAKER;
}

int RandomLevelColor() { return StageLoader::instance != nullptr ? StageLoader::instance->RandomColor() : 0; }

float ConfiguredSwapTime() {
  return Configuration::instance != nullptr ? Configuration::instance->swapTime : 0.0f;
}

// One piece of a booster's line: a colour cone first clears a random colour of the level.
void DestroyLinePiece(Item& piece) {
  if (piece.type == ITEM_TYPE::ITEM_COLORCONE) piece.DestroyItemsSameColor(RandomLevelColor());
  piece.Destroy(false);
}

std::vector<engine::Ref<Item>> Held(const std::vector<Item*>& pieces) {
  std::vector<engine::Ref<Item>> held;
  held.reserve(pieces.size());
  for (Item* piece : pieces) held.emplace_back(piece);
  return held;
}

// A movable plain box drawn uniformly among those on the board (board order); null when
// there is none.
Item* RandomMovablePlainBox(const itemGrid& board) {
  std::vector<Item*> candidates;
  for (Item* piece : board.GetListItems()) {
    if (piece != nullptr && piece->IsCookie() && piece->Movable()) candidates.push_back(piece);
  }
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Exchanges two pieces in the model; each keeps its place on screen.
void ExchangePieces(Item& first, Item& second) {
  Node* firstCell = first.node.get();
  Node* secondCell = second.node.get();
  firstCell->item = &second;
  secondCell->item = &first;
  first.node = secondCell;
  second.node = firstCell;
  first.transform()->SetParent(secondCell->transform(), true);
  second.transform()->SetParent(firstCell->transform(), true);
}

}  // namespace

void itemGrid::BeginBooster() {
  Configuration* config = Configuration::instance;
  if (config == nullptr) return;
  // The five-moves flag stays set: the level-start sequence clears it with its popup.
  if (config->beginFiveMoves) {
    moveLeft += config->plusMoves;
    EmitLevelEvent(StartBoosterApplied{BOOSTER_TYPE::BEGIN_FIVE_MOVES});
  }
  if (config->beginRainbow) {
    config->beginRainbow = false;
    if (Item* piece = RandomMovablePlainBox(*this)) {
      piece->ChangeToRainbow();
      EmitLevelEvent(StartBoosterApplied{BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER});
    } else {
      FloatingTextManager::Show("No room for the colour cone: it stays in your bag");
    }
  }
  if (config->beginBombBreaker) {
    config->beginBombBreaker = false;
    if (Item* piece = RandomMovablePlainBox(*this)) {
      piece->ChangeToBombBreaker();
      EmitLevelEvent(StartBoosterApplied{BOOSTER_TYPE::BEGIN_BOMB_BREAKER});
    } else {
      FloatingTextManager::Show("No room for the bomb: it stays in your bag");
    }
  }
}

bool itemGrid::DestroyBoosterItems(Item* boosterItem) {
  if (boosterItem == nullptr || !IsInLevelBooster(booster)) return false;
  if (boosterItem->Destroyable() && booster != BOOSTER_TYPE::OVEN_BREAKER) {
    // The rainbow booster takes only plain boxes; anything else leaves it armed.
    if (booster == BOOSTER_TYPE::RAINBOW_BREAKER && !boosterItem->IsCookie()) return false;
    lockSwap = true;
    switch (booster) {
      case BOOSTER_TYPE::SINGLE_BREAKER: DestroySingleBooster(boosterItem); break;
      case BOOSTER_TYPE::COLUMN_BREAKER:
        if (boosterItem->node) {
          StartRoutine(DestroyLineBooster(Held(ColumnItems(boosterItem->node->j)), "ColumnBoosterAudio"),
                       "DestroyColumnBooster");
        }
        break;
      case BOOSTER_TYPE::ROW_BREAKER:
        if (boosterItem->node) {
          StartRoutine(DestroyLineBooster(Held(RowItems(boosterItem->node->i)), "RowBoosterAudio"), "DestroyRowBooster");
        }
        break;
      case BOOSTER_TYPE::RAINBOW_BREAKER:
        StartRoutine(DestroyRainbowBooster(boosterItem), "DestroyRainbowBooster");
        break;
      default: break;
    }
    // The count is taken as soon as the booster starts working.
    BoosterComplete();
    return true;
  }
  if (boosterItem->Movable() && booster == BOOSTER_TYPE::OVEN_BREAKER) {
    StartRoutine(DestroyOvenBooster(boosterItem), "DestroyOvenBooster");
    return true;
  }
  return false;
}

void itemGrid::DestroySingleBooster(Item* boosterItem) {
  HideHint();
  PlaySoundCue("SingleBoosterAudio");
  if (boosterItem->type == ITEM_TYPE::ITEM_COLORCONE) boosterItem->DestroyItemsSameColor(RandomLevelColor());
  boosterItem->Destroy(false);
  FindMatches();
}

engine::Routine itemGrid::DestroyLineBooster(std::vector<engine::Ref<Item>> line, std::string_view cue) {
  HideHint();
  PlaySoundCue(cue);
  for (const engine::Ref<Item>& entry : line) {
    if (Item* piece = entry.get()) DestroyLinePiece(*piece);
    co_await engine::WaitForSeconds(kLineStepSeconds);
  }
  FindMatches();
}

engine::Routine itemGrid::DestroyRainbowBooster(engine::Ref<Item> boosterItem) {
  if (!boosterItem) co_return;
  HideHint();
  PlaySoundCue("RainbowBoosterAudio");
  // The paced same-colour sequence starts the resolution when it has run.
  boosterItem->DestroyItemsSameColor(boosterItem->color);
  co_await engine::NextFixedStep();
}

engine::Routine itemGrid::DestroyOvenBooster(engine::Ref<Item> boosterItem) {
  if (!boosterItem || !boosterItem->node) co_return;
  HideHint();
  Item* first = ovenTouchItem.get();
  if (first == nullptr || !first->node) {
    ovenTouchItem = boosterItem;
    boosterItem->node->AddOvenBoosterActive();
    PlaySoundCue("ButtonClickAudio");
    co_await engine::NextFixedStep();
    co_return;
  }
  if (first->node->OrderOnBoard() == boosterItem->node->OrderOnBoard()) {
    boosterItem->node->RemoveOvenBoosterActive();
    ovenTouchItem = nullptr;
    PlaySoundCue("ButtonClickAudio");
    co_await engine::NextFixedStep();
    co_return;
  }

  engine::Ref<Item> second = boosterItem;
  engine::Ref<Item> picked = ovenTouchItem;
  lockSwap = true;
  EmitLevelEvent(OvenSwapStarted{});
  second->node->AddOvenBoosterActive();
  PlaySoundCue("OvenBoosterAudio");
  PlaySoundCue("ButtonClickAudio");
  const float swapTime = ConfiguredSwapTime();
  const engine::Vec3 firstAt = picked->transform()->position();
  const engine::Vec3 secondAt = second->transform()->position();
  engine::Tweens::MoveTo(picked->gameObject(), secondAt, swapTime).SetEase(engine::Linear);
  engine::Tweens::MoveTo(second->gameObject(), firstAt, swapTime).SetEase(engine::Linear);
  co_await engine::WaitForSeconds(swapTime);

  if (picked && second && picked->node && second->node) {
    picked->node->RemoveOvenBoosterActive();
    second->node->RemoveOvenBoosterActive();
    ExchangePieces(*picked, *second);
    ++pieceGeneration;
  }
  co_await engine::EndOfFrame();
  ovenTouchItem = nullptr;
  BoosterComplete();
  co_await engine::WaitForSeconds(kAfterSwapSeconds);
  FindMatches();
}

void itemGrid::BoosterComplete() {
  const BOOSTER_TYPE used = booster;
  booster = BOOSTER_TYPE::NONE;
  if (IsInLevelBooster(used)) EmitLevelEvent(BoosterSpent{used});
}

void itemGrid::BoosterPressed(BOOSTER_TYPE type) { dropTime = type == BOOSTER_TYPE::OVEN_BREAKER ? 0 : 1; }

bool itemGrid::ArmBooster(BOOSTER_TYPE type) {
  if (!IsInLevelBooster(type)) return false;
  booster = type;
  return true;
}

void itemGrid::DisarmBooster() {
  booster = BOOSTER_TYPE::NONE;
  if (Item* picked = ovenTouchItem.get(); picked != nullptr && picked->node) picked->node->RemoveOvenBoosterActive();
  ovenTouchItem = nullptr;
}

bool itemGrid::PauseForBoosterPurchase() {
  if (state != GAME_STATE::WAITING_USER_SWAP || lockSwap) return false;
  state = GAME_STATE::OPENING_POPUP;
  return true;
}

}  // namespace game
