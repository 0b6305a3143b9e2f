// Hints while the player is idle, and the reshuffle of a board without a possible move.

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "game/board/BoardTutorial.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/PieceQueries.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"

namespace game {
namespace {

// Finds a move to suggest to an idle player, shakes its pieces, and recolours the board when no
// move is found. CheckHint waits until input is open and runs the finders, which leave their
// result in hintItems. On success ShowHint animates that list after a delay and then calls Hint
// again, so the two routines keep each other going. Without a move, CheckHint slides the board
// away, recolours until a pair appears and slides it back, or declares the level lost. Two
// counters keep a second copy of either routine from running alongside the first, so each exit
// must give its count back.
constexpr float kPollSeconds = 0.1f;
constexpr float kSlideSeconds = 0.5f;
constexpr const char* kHintTween = "HintAnimation";
constexpr const char* kNoMatchesPopupName = "NoMatchesdPopup(Clone)";

bool HintsOn() { return Configuration::instance != nullptr && Configuration::instance->showHint; }

float HintDelay() { return Configuration::instance != nullptr ? Configuration::instance->hintDelay : 0.0f; }

// Colours (1..6) the level's weighted draw can give.
std::vector<int> DrawableColours() {
  std::vector<int> colours;
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) return colours;
  for (std::size_t k = 0; k < level->usingColors.size(); ++k) {
    // A colour without a weight counts as weight 0 and cannot be drawn: colours {1, 3, 5} with
    // weights {10, 0} leave only colour 1.
    const int weight = k < level->itemWeight.size() ? level->itemWeight[k] : 0;
    const int color = level->usingColors[k];
    if (weight > 0 && color >= 1 && color <= Configuration::maxItems) colours.push_back(color);
  }
  return colours;
}

void SlideBoard(itemGrid& board, float x) {
  engine::GameObject* object = board.gameObject();
  const engine::Vec3 at = object->transform()->localPosition();
  // This only starts the slide; callers wait kSlideSeconds themselves before they go on.
  engine::Tweens::MoveTo(object, {x, at.y, at.z}, kSlideSeconds).SetLocal().SetEase(engine::EaseOutBack);
}

}  // namespace

void itemGrid::Hint() { StartRoutine(CheckHint(), "CheckHint"); }

void itemGrid::ShowTutorialOrHint() {
  BoardTutorial* tutorial = CurrentBoardTutorial();
  if (tutorial != nullptr && tutorial->Running()) {
    tutorial->Show();
  } else {
    Hint();
  }
}

engine::Routine itemGrid::CheckHint() {
  // The first caller raises the counter to 1 and continues; a second sees 2, takes its own count
  // back and leaves. An exit that forgot the decrement would block later hint checks.
  if (++checkHintCall >= 2) {
    --checkHintCall;
    co_return;
  }
  // Ending here gives the counter back: a board whose moves were bought back after
  // running out must get its hints and its reshuffle again.
  if (!HintsOn() || moveLeft <= 0) {
    --checkHintCall;
    co_return;
  }
  // Besides stopping the old shake, this empties hintItems, which GetHintByColor needs because it
  // appends and then tests for exactly two entries.
  HideHint();
  while (state != GAME_STATE::WAITING_USER_SWAP) co_await engine::WaitForSeconds(kPollSeconds);
  while (lockSwap) co_await engine::WaitForSeconds(kPollSeconds);

  // The order is a ranking: a colour cone first, then two adjacent breakers, then a colour pair. A
  // piece that fires on touch is suggested here only if recolouring could not produce a pair,
  // since otherwise the reshuffle is preferred.
  if (GetHintByRainbowItem() || GetHintByBreaker() || GetHintByColor() ||
      (!RecolouringCanMakePair() && GetHintBySpecialItem())) {
    StartRoutine(ShowHint(), "ShowHint");
    --checkHintCall;
    co_return;
  }

  if (engine::GameObject::Find(kNoMatchesPopupName) != nullptr) {
    --checkHintCall;
    co_return;
  }
  // Leaving WAITING_USER_SWAP and locking swaps also holds back a ShowHint that is still polling
  // for both.
  state = GAME_STATE::NO_MATCHES_REGENERATING;
  lockSwap = true;
  PlaySoundCue("PopupNoMatchesAudio");
  RequestPopup(LevelPopup::NoMatches);
  co_await engine::WaitForSeconds(1.0f);
  if (engine::GameObject* popup = engine::GameObject::Find(kNoMatchesPopupName)) engine::Destroy(popup);
  co_await engine::WaitForSeconds(0.5f);

  // Remembered before the slide so that the board can return to exactly this place.
  const float homeX = transform()->localPosition().x;
  if (const engine::Camera* camera = engine::Camera::main()) {
    // Twice the aspect times the orthographic size is the full view width: aspect 0.5 and size 5
    // move the board 5 units to the left.
    SlideBoard(*this, homeX - 2.0f * camera->aspect() * camera->orthographicSize);
  }
  co_await engine::WaitForSeconds(kSlideSeconds);

  // Recolour until a pair exists; a board where no recolouring can ever make one stops
  // the loop instead of spinning for ever.
  bool paired = false;
  while (RecolouringCanMakePair()) {
    NoMoveRegenerate();
    if (GetHintByColor()) {
      paired = true;
      break;
    }
    // The colours are random, so a try can fail; yielding here lets the game keep running between
    // tries.
    co_await engine::EndOfFrame();
  }
  SlideBoard(*this, homeX);
  co_await engine::WaitForSeconds(kSlideSeconds);

  // paired stays false only when recolouring can make no pair. A piece that fires on touch then
  // still counts as a move and keeps the level alive.
  if (!paired && !GetHintBySpecialItem()) {
    // Nothing on the board can ever be touched as a move: the level is lost as when the
    // moves run out.
    hintItems.clear();
    LoseLevel();
    lockSwap = false;
    --checkHintCall;
    co_return;
  }
  state = GAME_STATE::WAITING_USER_SWAP;
  StartRoutine(DestroyMatches(), "DestroyMatches");
  --checkHintCall;
}

engine::Routine itemGrid::ShowHint() {
  if (++showHintCall >= 2) {
    --showHintCall;
    co_return;
  }
  if (!HintsOn()) {
    --showHintCall;
    co_return;
  }
  // The delay comes before the two checks, so a move begun during it postpones the hint until
  // input is open again.
  co_await engine::WaitForSeconds(HintDelay());
  while (state != GAME_STATE::WAITING_USER_SWAP) co_await engine::WaitForSeconds(kPollSeconds);
  while (lockSwap) co_await engine::WaitForSeconds(kPollSeconds);

  const auto isHinted = [this](const Item* piece) {
    return std::any_of(hintItems.begin(), hintItems.end(),
                       [piece](const engine::Ref<Item>& hinted) { return hinted.get() == piece; });
  };
  // Pieces outside the current hint may still be tilted by an earlier shake, so they are stopped
  // and set straight.
  for (Item* piece : GetListItems()) {
    if (piece == nullptr || isHinted(piece)) continue;
    engine::KillTweens(piece->gameObject(), kHintTween);
    piece->transform()->SetLocalRotation(0.0f);
  }
  bool shown = false;
  for (const engine::Ref<Item>& hinted : hintItems) {
    Item* piece = hinted.get();
    if (piece == nullptr) continue;
    shown = true;
    // The callback holds a Ref because the piece may be destroyed before the shake ends.
    engine::Ref<Item> target = piece;
    // A shake follows its own decaying curve, whatever easing is set.
    engine::Tweens::ShakeRotation(piece->gameObject(), 50.0f, 1.0f)
        .SetName(kHintTween)
        .OnComplete([this, target] { OnCompleteShowHint(target.get()); });
  }
  if (shown) co_await engine::WaitForSeconds(1.5f);
  // The count must be returned before Hint, because the check it starts can launch the next
  // ShowHint, which would otherwise be turned away.
  --showHintCall;
  Hint();
}

bool itemGrid::GetHintByRainbowItem() {
  for (int i = 0; i < RowCount(); ++i) {
    for (int j = 0; j < ColumnCount(); ++j) {
      Node* cell = GetNode(i, j);
      if (!IsMovablePiece(cell) || cell->item->type != ITEM_TYPE::ITEM_COLORCONE) continue;
      // No colour is compared: one movable neighbour of any kind is enough, and only the cone
      // itself is hinted.
      if (IsMovablePiece(cell->LeftNeighbor()) || IsMovablePiece(cell->RightNeighbor()) ||
          IsMovablePiece(cell->TopNeighbor()) || IsMovablePiece(cell->BottomNeighbor())) {
        hintItems = {cell->item};
        return true;
      }
    }
  }
  return false;
}

bool itemGrid::GetHintByBreaker() {
  for (int i = 0; i < RowCount(); ++i) {
    for (int j = 0; j < ColumnCount(); ++j) {
      Node* cell = GetNode(i, j);
      if (!IsMovablePiece(cell) || !Item::IsBreaker(cell->item->type)) continue;
      for (Node* neighbour : {cell->LeftNeighbor(), cell->RightNeighbor(), cell->TopNeighbor(), cell->BottomNeighbor()}) {
        // Both breakers must be movable, and both go into the hint.
        if (IsMovablePiece(neighbour) && Item::IsBreaker(neighbour->item->type)) {
          hintItems = {neighbour->item, cell->item};
          return true;
        }
      }
    }
  }
  return false;
}

bool itemGrid::GetHintByColor() {
  StageLoader* level = StageLoader::instance;
  if (level == nullptr) return false;
  // The level's colours in shuffled order, then any other box colour: level files may
  // place pieces of colours the refill never draws, and a pair of them is a move too.
  // A copy is shuffled: the level's list stays aligned with its weights, which the
  // reshuffle reads to know which colours a recolouring can draw.
  std::vector<int> colours = level->usingColors;
  Shuffle(colours);
  for (int other = 1; other <= Configuration::maxItems; ++other) {
    // With level colours {2, 4} and a maximum of 6, the search order could be 4, 2, 1, 3, 5, 6:
    // the level's own colours come first.
    if (std::find(colours.begin(), colours.end(), other) == colours.end()) colours.push_back(other);
  }
  for (const int color : colours) {
    for (int j = 0; j < ColumnCount(); ++j) {
      for (int i = 0; i < RowCount(); ++i) {
        Node* cell = GetNode(i, j);
        if (!IsMovablePiece(cell)) continue;
        const std::pair<Node*, Node*> pairs[4] = {{cell, cell->BottomNeighbor()},
                                                  {cell->TopNeighbor(), cell},
                                                  {cell, cell->RightNeighbor()},
                                                  {cell, cell->LeftNeighbor()}};
        for (const auto& [first, second] : pairs) {
          CheckHintNode(first, color, false);
          CheckHintNode(second, color, false);
          // Two entries mean that both cells hold a matchable piece of this colour. A single hit
          // is cleared below so that it cannot be counted with the next pair.
          if (hintItems.size() == 2) return true;
          hintItems.clear();
        }
      }
    }
  }
  return false;
}

bool itemGrid::GetHintBySpecialItem() {
  for (int i = 0; i < RowCount(); ++i) {
    for (int j = 0; j < ColumnCount(); ++j) {
      Node* cell = GetNode(i, j);
      if (IsMovablePiece(cell) && FiresOnTouch(*cell->item)) {
        hintItems = {cell->item};
        return true;
      }
    }
  }
  return false;
}

void itemGrid::CheckHintNode(Node* node, int color, bool) {
  if (node == nullptr) return;
  // An empty cell adds nothing, so its pair cannot reach two entries.
  Item* piece = node->item.get();
  if (piece != nullptr && piece->color == color && piece->Matchable()) hintItems.emplace_back(piece);
}

void itemGrid::HideHint() {
  for (const engine::Ref<Item>& hinted : hintItems) {
    Item* piece = hinted.get();
    if (piece == nullptr) continue;
    // The shake is stopped first; otherwise it would go on turning the piece against the rotation
    // back to 0.
    engine::KillTweens(piece->gameObject(), kHintTween);
    engine::Tweens::RotateTo(piece->gameObject(), 0.0f, 0.2f).SetLocal();
  }
  hintItems.clear();
}

void itemGrid::OnCompleteShowHint(Item* item) {
  if (item != nullptr) engine::Tweens::RotateTo(item->gameObject(), 0.0f, 0.2f).SetLocal();
}

void itemGrid::NoMoveRegenerate() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) return;
  for (Item* piece : GetListItems()) {
    // Only movable ordinary pieces are recoloured; RecolouringCanMakePair applies the same test,
    // and the two must stay in step or the reshuffle loop could wait for a pair that cannot come.
    if (piece == nullptr || !piece->Movable() || !piece->IsCookie()) continue;
    const int color = level->RandomColor();
    // A drawn 0 leaves the piece with its present colour and sprite.
    if (color == 0) continue;
    piece->color = color;
    piece->ChangeSpriteAndType(color);
  }
}

std::vector<int>& itemGrid::Shuffle(std::vector<int>& list) {
  for (int n = static_cast<int>(list.size()); n >= 2; --n) {
    // Each pass fixes the last open place: with four entries, k is 0 to 3 and is swapped with
    // index 3, then the first three are treated alike. Lists of zero or one entry are left as they
    // are.
    const int k = engine::Random::Range(0, n);
    std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n - 1)]);
  }
  return list;
}

bool itemGrid::RecolouringCanMakePair() const {
  const std::vector<int> drawable = DrawableColours();
  // Without a level or a drawable colour no recolouring can help, so the reshuffle loop does not
  // start.
  if (drawable.empty()) return false;
  const auto recoloured = [](const Node* cell) {
    return cell != nullptr && cell->item && cell->item->Movable() && cell->item->IsCookie();
  };
  for (int i = 0; i < RowCount(); ++i) {
    for (int j = 0; j < ColumnCount(); ++j) {
      const Node* cell = GetNode(i, j);
      if (!recoloured(cell)) continue;
      for (const Node* neighbour : {cell->LeftNeighbor(), cell->RightNeighbor(), cell->TopNeighbor(), cell->BottomNeighbor()}) {
        if (neighbour == nullptr || !neighbour->item || !neighbour->item->Matchable()) continue;
        // Both pieces are redrawn from the same colours, so they can come out equal.
        if (recoloured(neighbour)) return true;
        // This neighbour keeps its colour, so the piece beside it must be able to draw that one:
        // with drawable colours {1, 2}, a fixed neighbour of colour 2 counts and one of colour 5
        // does not.
        if (std::find(drawable.begin(), drawable.end(), neighbour->item->color) != drawable.end()) return true;
      }
    }
  }
  return false;
}

}  // namespace game
