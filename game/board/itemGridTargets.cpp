// Target counting and the end of a level, in the form the turn loop needs now: the
// counts, the collection of collectibles that reached an exit, the result popups. The
// flying copies, rocket spawning, the encouragement popups and the pre-win autoplay's
// play-out come with the targets issue and hook in here under the same names.

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"
#include "game/player/PopupOpener.h"
#include "game/player/SFXManager.h"

namespace game {
namespace {

struct TargetSlot {
  TARGET_TYPE type;
  int color;
  int* left;
};

std::array<TargetSlot, 4> Targets(itemGrid& board) {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) {
    return {{{TARGET_TYPE::NONE, 0, &board.target1Left}, {TARGET_TYPE::NONE, 0, &board.target2Left},
             {TARGET_TYPE::NONE, 0, &board.target3Left}, {TARGET_TYPE::NONE, 0, &board.target4Left}}};
  }
  return {{{level->target1Type, level->target1Color, &board.target1Left},
           {level->target2Type, level->target2Color, &board.target2Left},
           {level->target3Type, level->target3Color, &board.target3Left},
           {level->target4Type, level->target4Color, &board.target4Left}}};
}

// Takes one off the first open target of the type (and colour, when given).
bool CountTarget(itemGrid& board, TARGET_TYPE type, std::optional<int> color = std::nullopt) {
  for (const TargetSlot& slot : Targets(board)) {
    if (slot.type != type || *slot.left <= 0) continue;
    if (color.has_value() && slot.color != *color) continue;
    --*slot.left;
    return true;
  }
  return false;
}

TARGET_TYPE TargetOfPiece(const Item& piece) {
  if (piece.IsCookie()) return TARGET_TYPE::ITEM;
  if (piece.IsGingerbread()) return TARGET_TYPE::ROCKET;
  if (piece.IsMarshmallow()) return TARGET_TYPE::BREAKABLE;
  if (piece.IsChocolate()) return TARGET_TYPE::TOYMINE;
  if (Item::IsColumnBreaker(piece.type) || Item::IsRowBreaker(piece.type)) return TARGET_TYPE::COLUMN_ROW_BREAKER;
  if (Item::IsBombBreaker(piece.type)) return TARGET_TYPE::BOMB_BREAKER;
  if (Item::IsXBreaker(piece.type)) return TARGET_TYPE::X_BREAKER;
  if (piece.type == ITEM_TYPE::ITEM_COLORCONE) return TARGET_TYPE::COLORCONE;
  if (piece.IsRockCandy()) return TARGET_TYPE::ROCK_CANDY;
  return TARGET_TYPE::NONE;
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void itemGrid::CollectItem(Item* item) {
  if (item == nullptr) return;
  const TARGET_TYPE type = TargetOfPiece(*item);
  if (type == TARGET_TYPE::NONE) return;
  if (type == TARGET_TYPE::ITEM) {
    CountTarget(*this, type, item->color);
  } else {
    CountTarget(*this, type);
  }
}

void itemGrid::CollectWaffle(Node*) { CountTarget(*this, TARGET_TYPE::WAFFLE); }

void itemGrid::CollectCage(Node*) { CountTarget(*this, TARGET_TYPE::LOCK); }

void itemGrid::CollectCollectible() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) return;
  const auto targets = Targets(*this);
  if (std::none_of(targets.begin(), targets.end(),
                   [](const TargetSlot& slot) { return slot.type == TARGET_TYPE::COLLECTIBLE; })) {
    return;
  }
  for (Item* piece : GetListItems()) {
    if (piece == nullptr || !piece->IsCollectible() || !piece->node) continue;
    const Node* cell = piece->node.get();
    const bool atColumnExit = cell->i == RowCount() - 1 && Contains(level->collectibleCollectColumnMarkers, cell->j);
    const bool atNodeExit = Contains(level->collectibleCollectNodeMarkers, cell->OrderOnBoard());
    if (!atColumnExit && !atNodeExit) continue;
    if (!CountTarget(*this, TARGET_TYPE::COLLECTIBLE, piece->color)) continue;
    piece->Destroy(true);
    return;
  }
}

bool itemGrid::GenerateGingerbread() { return false; }

void itemGrid::ShowInspiringPopup() {
  SFXManager& sound = SFXManager::instance();
  PopupOpener* opener = nullptr;
  switch (engine::Random::Range(0, 3)) {
    case 0: opener = amazingPopup; sound.amazingAudio(); break;
    case 1: opener = excellentPopup; sound.exellentAudio(); break;
    default: opener = greatPopup; sound.greatAudio(); break;
  }
  if (opener != nullptr) opener->OpenPopup();
}

void itemGrid::PreWinAutoPlay() {
  // Without the play-out of the remaining moves the level is won as it stands.
  SaveLevelInfo();
  state = GAME_STATE::OPENING_POPUP;
  if (winPopup != nullptr) winPopup->OpenPopup();
  SFXManager::instance().PopupWinAudio();
}

void itemGrid::SaveLevelInfo() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) return;
  star = score >= level->score_Star_3 ? 3 : score >= level->score_Star_2 ? 2 : score >= level->score_Star_1 ? 1 : 0;
  engine::log::Info("Level " + std::to_string(level->Stage) + " finished with score " + std::to_string(score) +
                    " and " + std::to_string(star) + " stars");
}

void itemGrid::CheckHint() {}

}  // namespace game
