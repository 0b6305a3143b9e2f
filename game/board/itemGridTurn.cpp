// The turn loop: the input gate, the resolution routine, the fall and the refill, and
// the level-start sequence. Positions handled here are in the board's own frame (the
// frame of NodeLocalPosition), so that the grid's screen scaling never changes a rule.

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardFrame.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/Tile.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"

namespace game {
namespace {

constexpr float kPollSeconds = 0.1f;
constexpr float kAfterMoveSeconds = 0.2f;
// The pause before input unlocks at the end of DestroyMatches; Settled() stays false for as long
// as lockSwap is still set.
constexpr float kUnlockSeconds = 0.2f;

float ConfiguredSwapTime() {
  return Configuration::instance != nullptr ? Configuration::instance->swapTime : 0.0f;
}

// Moves a piece into another cell in the model; it keeps its place on screen.
void MovePieceTo(Item* piece, Node* target) {
  // The old cell is read before piece->node is overwritten, because it is needed afterwards to
  // empty it.
  Node* from = piece->node.get();
  target->item = piece;
  piece->transform()->SetParent(target->transform(), true);
  piece->node = target;
  // The old cell is emptied only while it still points at this piece. Without that test, a cell
  // that has already been given another piece would lose it, and a move onto the same cell would
  // erase the piece itself.
  if (from != nullptr && from != target && from->item == piece) from->item = nullptr;
  if (target->grid != nullptr) ++target->grid->pieceGeneration;
}

bool HasTargetOfType(TARGET_TYPE type) {
  const StageLoader* level = StageLoader::instance;
  return level != nullptr && (level->target1Type == type || level->target2Type == type ||
                              level->target3Type == type || level->target4Type == type);
}

// The predicate is a plain function pointer, so a lambda passed here must not capture anything.
int CountPieces(const itemGrid& board, bool (*matches)(const Item&)) {
  int count = 0;
  for (const Item* piece : board.GetListItems()) count += (piece != nullptr && matches(*piece)) ? 1 : 0;
  return count;
}

void ClosePopupNamed(const char* name) {
  if (engine::GameObject* popup = engine::GameObject::Find(name)) engine::Destroy(popup);
}

// The counter is taken by reference so that each poll reads its current value. It must therefore
// outlive the routine, as the board's own counters do for DestroyMatches. A counter that is
// already zero ends the wait without a delay.
engine::Routine PollWhile(const int& counter) {
  while (counter > 0) co_await engine::WaitForSeconds(kPollSeconds);
}

// The piece under a screen point: main camera, then the 2D point hit test.
Item* PieceUnderPointer(engine::Vec2 screenPoint, engine::Vec3& worldPoint) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return nullptr;
  worldPoint = camera->ScreenToWorldPoint(screenPoint);
  engine::Collider2D* hit = engine::Physics2D::OverlapPoint(worldPoint.xy());
  return hit != nullptr ? hit->GetComponent<Item>() : nullptr;
}

}  // namespace

// Turns a mouse press into a touch on a cell. The gate is asked first, so no hit test runs while
// the board is busy, and ApplyTouch asks it again for callers that come to it directly.
void itemGrid::Update() {
  if (TouchRefusal().has_value()) return;
  if (!engine::Input::GetMouseButtonDown(0)) return;
  if (engine::Input::IsPointerOverUI()) return;
  engine::Vec3 worldPoint;
  Item* piece = PieceUnderPointer(engine::Input::mousePosition(), worldPoint);
  if (piece == nullptr || !piece->node) return;
  (void)ApplyTouch({piece->node->i, piece->node->j});
}

// The order of the tests decides which reason is reported: a lost level with no moves left answers
// LevelEnded, not NoMovesLeft. An empty result means that a touch may go ahead.
std::optional<MoveRefusal> itemGrid::TouchRefusal() const {
  if (outcome_.result != LevelResult::Playing) return MoveRefusal::LevelEnded;
  if (moveLeft <= 0) return MoveRefusal::NoMovesLeft;
  if (state != GAME_STATE::WAITING_USER_SWAP) return MoveRefusal::BoardBusy;
  if (lockSwap) return MoveRefusal::Locked;
  if (Configuration::instance != nullptr && Configuration::instance->touchIsSwallowed) return MoveRefusal::OverUi;
  return std::nullopt;
}

MoveResult itemGrid::ApplyTouch(const Touch& touch) {
  if (const auto refusal = TouchRefusal()) return MoveResult::Refused(*refusal);
  Node* cell = GetNode(touch.row, touch.column);
  Item* piece = cell != nullptr ? cell->item.get() : nullptr;
  if (piece == nullptr || piece->destroying) return MoveResult::Refused(MoveRefusal::NoPiece);
  // An armed booster takes the touch before any drag state is set, so this path neither looks for
  // a group nor clears the gingerbread flags.
  if (booster != BOOSTER_TYPE::NONE) return MoveResult::ToBooster(DestroyBoosterItems(piece));
  piece->drag = true;
  // The press is placed at the cell's own position, converted from the board's frame to world
  // space, so a touch given as row and column acts like one made with the pointer.
  piece->mousePostion = transform()->TransformPoint(NodeLocalPosition(touch.row, touch.column));
  piece->deltaPosition = engine::Vec3::Zero();
  movingGingerbread = false;
  // GenerateGingerbread sets this flag once it decides to make a rocket and then refuses while it
  // is set. Clearing it here lets a new touch bring in another one.
  generatingGingerbread = false;
  skipGenerateGingerbread = false;
  const bool taken = piece->getNeighbor();
  return taken ? MoveResult::Accepted() : MoveResult::Refused(MoveRefusal::NoGroup);
}

// The count stops at zero, but the event is sent even when nothing was taken off.
void itemGrid::SpendMove(bool byPlayer) {
  if (moveLeft > 0) --moveLeft;
  EmitLevelEvent(MovesChanged{moveLeft, true, byPlayer});
}

// All three counters must be zero and the input unlocked. The state must also be the waiting one,
// unless the level has ended, since LoseLevel leaves it at OPENING_POPUP.
bool itemGrid::Settled() const {
  return destroyingItems == 0 && droppingItems == 0 && flyingItems == 0 && !lockSwap &&
         (state == GAME_STATE::WAITING_USER_SWAP || outcome_.result != LevelResult::Playing);
}

// The state and the outcome are stored before the events go out, so a listener that asks
// TouchRefusal() already gets LevelEnded.
void itemGrid::LoseLevel() {
  state = GAME_STATE::OPENING_POPUP;
  outcome_ = {LevelResult::Lost, 0, score, StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0};
  EmitLevelEvent(LevelEnded{outcome_});
  RequestPopup(LevelPopup::Lose);
  PlaySoundCue("PopupLoseAudio");
}

void itemGrid::RequestPopup(LevelPopup popup) { EmitLevelEvent(PopupRequested{popup}); }

void itemGrid::FindMatches() { StartRoutine(DestroyMatches(), "DestroyMatches"); }

// One resolution pass: destroy, wait, fall, wait, collect, wait, then decide what follows. Several
// passes may be live at once, and matching counts them. Each exit must lower that count exactly
// once, or no later pass would see itself as the last and the level could not end.
engine::Routine itemGrid::DestroyMatches() {
  // 1. Mark resting groups and destroy the touched one.
  ++matching;
  int combinations = 0;
  {
    // Raw piece pointers are kept inside this block, which closes before the first wait, so none
    // of them is held while pieces are being destroyed.
    std::vector<std::vector<Item*>> groups = GetMatches(FIND_DIRECTION::NONE, 2);
    combinations = static_cast<int>(groups.size());
    for (const std::vector<Item*>& group : groups) {
      if (group.size() == 6) {
        SetColRowBreakerCombine(group);
      } else if (group.size() >= 10) {
        SetRainbowCombine(group);
      }
      for (const Item* member : group) {
        // A group is destroyed when one of its members has its swapItem in the same group. Groups
        // that merely rest on the board have no such pair and stay, though they still count
        // towards combinations.
        const Item* partner = member->swapItem.get();
        if (partner == nullptr || std::find(group.begin(), group.end(), partner) == group.end()) continue;
        for (Item* doomed : group) doomed->Destroy(false);
      }
    }
  }
  // 2.-4. Let the destruction, the fall and the flights run out.
  co_await PollWhile(destroyingItems);
  co_await engine::EndOfFrame();
  // The fall starts after the destruction counter has reached zero, so SetDropTargets works on the
  // cells that were emptied.
  Drop();
  co_await PollWhile(droppingItems);
  co_await engine::EndOfFrame();
  CollectCollectible();
  ++dropTime;
  co_await PollWhile(flyingItems);
  co_await engine::EndOfFrame();

  // 5. Only the last live routine decides the end of the move.
  if (matching >= 2) {
    // This exit skips the unlock at the end, so a pass that finishes while another is live leaves
    // lockSwap alone.
    --matching;
    co_return;
  }
  if (state == GAME_STATE::WAITING_USER_SWAP) {
    // With no moves left the level ends here, won or lost. With moves left and the targets done,
    // PreWinAutoPlay runs first; otherwise play goes on.
    if (moveLeft == 0) {
      if (AllTargetsDone()) {
        state = GAME_STATE::OPENING_POPUP;
        SaveLevelInfo();
        RequestPopup(LevelPopup::Win);
        PlaySoundCue("PopupWinAudio");
      } else {
        LoseLevel();
      }
    } else if (moveLeft >= 1) {
      if (AllTargetsDone()) {
        StartRoutine(PreWinAutoPlay(), "PreWinAutoPlay");
      } else {
        co_await engine::WaitForSeconds(ConfiguredSwapTime());
        co_await engine::WaitForSeconds(kAfterMoveSeconds);
        FindMatches();
        // A true result means that a bottom-row piece was turned into gingerbread, so after a
        // pause one more pass runs over the changed board.
        if (GenerateGingerbread()) {
          co_await engine::WaitForSeconds(kAfterMoveSeconds);
          FindMatches();
        }
        ShowTutorialOrHint();
      }
    }
  }
  // 9. Done with this routine; perhaps a word of encouragement.
  --matching;
  const int encouraging = Configuration::instance != nullptr ? Configuration::instance->encouragingPopup : 0;
  // combinations was counted at the start of this pass, before anything was destroyed or fell, so
  // it describes the earlier board. The state is tested again because the branches above may have
  // changed it.
  if (dropTime >= encouraging && state == GAME_STATE::WAITING_USER_SWAP && !showingInspiringPopup &&
      combinations >= 4) {
    ShowInspiringPopup();
  }
  // 10. Unlock the input.
  co_await engine::WaitForSeconds(kUnlockSeconds);
  lockSwap = false;
}

// Settles the whole fall in the model before anything is animated: straight falls, then refill,
// then moves from source cells, and last the pieces' own Drop(). Starting the animations earlier
// would send pieces towards cells that are not yet final.
void itemGrid::Drop() {
  SetDropTargets();
  GenerateNewItems(true, engine::Vec3::Zero());
  Move();
  DropItems();
  dropTime = 0;
}

// Lets pieces fall straight down within their column. Rows are taken from the bottom up, so a
// lower piece has left its cell before the one above looks for room.
void itemGrid::SetDropTargets() {
  const int rows = RowCount();
  const int columns = ColumnCount();
  for (int j = 0; j < columns; ++j) {
    for (int i = rows - 1; i >= 0; --i) {
      Node* cell = GetNode(i, j);
      Item* piece = cell != nullptr ? cell->item.get() : nullptr;
      if (piece == nullptr || !piece->Movable()) continue;
      Node* below = cell->BottomNeighbor();
      if (below == nullptr || !below->CanGoThrough()) continue;
      Node* target = below;
      // The longer scan needs an empty cell below and at least two rows under the piece. With 9
      // rows and a piece in row 5, rows 7 and 8 are scanned; if row 8 is filled and 6 and 7 are
      // empty and can store, the piece lands in row 7.
      if (!below->item && rows - 1 - i >= 2) {
        for (int k = i + 2; k < rows; ++k) {
          Node* further = GetNode(k, j);
          // Storing is tested before passing, so a cell that can hold a piece but lets nothing
          // through can still be the landing place.
          if (!further->item && further->CanStoreItem()) target = further;
          if (!further->CanGoThrough()) break;
          if (further->item && !further->item->Movable()) break;
        }
      }
      // The target may still be the cell right below, which so far was only tested for passing
      // through. It must also be empty and able to store a piece.
      if (!target->item && target->CanStoreItem()) MovePieceTo(piece, target);
    }
  }
}

// Fills the empty cells that can generate a piece. A zero pos means that new pieces start above
// their own column; another value, given by Move, starts them one cell size above that point. With
// IsDrop false they appear directly in their cells.
void itemGrid::GenerateNewItems(bool IsDrop, engine::Vec3 pos) {
  const StageLoader* level = StageLoader::instance;
  const int rows = RowCount();
  const int columns = ColumnCount();
  // Declared outside the column loop, so one call makes at most one breakable across the whole
  // board.
  bool breakableGenerated = false;
  for (int j = 0; j < columns; ++j) {
    int passThroughOnTop = 0;
    while (passThroughOnTop < rows) {
      const Node* top = GetNode(passThroughOnTop, j);
      if (!top->tile || top->tile->type != TILE_TYPE::PASS_THROUGH) break;
      ++passThroughOnTop;
    }
    int lowestGenerated = -1;
    for (int i = rows - 1; i >= 0; --i) {
      Node* cell = GetNode(i, j);
      if (cell == nullptr || cell->item || !cell->CanGenerateNewItem()) continue;
      std::optional<std::vector<ITEM_TYPE>> collectibles;
      bool collectibleAllowed = false;
      // Collectibles can enter only through the top row, and an empty marker list allows them in
      // any column.
      if (i == 0) {
        collectibles = CheckGenerateCollectible();
        collectibleAllowed = collectibles.has_value() && !collectibles->empty() && level != nullptr &&
                             (level->collectibleGenerateMarkers.empty() ||
                              std::find(level->collectibleGenerateMarkers.begin(),
                                        level->collectibleGenerateMarkers.end(), j) != level->collectibleGenerateMarkers.end());
      }
      const bool breakableAllowed = CheckGenerateMarshmallow();

      // The lowest filled row fixes one offset for the whole column, so its new pieces fall the
      // same distance and keep their spacing. With row 3 lowest and no pass-through cells on top,
      // each starts 3 - 0 + 1 = 4 cell sizes above its own cell.
      if (lowestGenerated < 0) lowestGenerated = i;
      engine::Vec3 start;
      if (pos == engine::Vec3::Zero()) {
        start = NodeLocalPosition(i, j) +
                engine::Vec3(0.0f, static_cast<float>(lowestGenerated - passThroughOnTop + 1) * NodeSize, 0.0f);
      } else {
        start = pos + engine::Vec3(0.0f, NodeSize, 0.0f);
      }

      ITEM_TYPE kind = ITEM_TYPE::ITEM_RAMDOM;
      // The upper bound is exclusive, so this is an even chance. A collectible is tried first, and
      // the breakable gets its own chance only if that fails.
      if (collectibleAllowed && engine::Random::Range(0, 2) == 1) {
        kind = (*collectibles)[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(collectibles->size())))];
      } else if (breakableAllowed && !breakableGenerated && engine::Random::Range(0, 2) == 1) {
        kind = ITEM_TYPE::BREAKABLE;
        breakableGenerated = true;
      }
      cell->GenerateItem(kind);
      if (Item* created = cell->item.get()) {
        SetBoardPosition(*this, *created, IsDrop ? start : NodeLocalPosition(i, j));
      }
    }
  }
}

// Fills cells that straight falls left empty, taking a piece from the cell's source node. After
// each such move the straight falls and the refill run again, because the source cell is now free.
void itemGrid::Move() {
  const int rows = RowCount();
  const int columns = ColumnCount();
  for (int i = rows - 1; i >= 0; --i) {
    for (int j = 0; j < columns; ++j) {
      Node* cell = GetNode(i, j);
      if (cell == nullptr || cell->item || !cell->CanStoreItem()) continue;
      Node* source = cell->GetSourceNode();
      if (source == nullptr || !source->item) continue;
      // Read before the piece moves, because the move may take away the very piece that marks the
      // top of the source column.
      const engine::Vec3 columnTop = ColumnFirstItemPosition(0, source->j);
      std::vector<engine::Vec3> path = cell->GetMovePath();
      const engine::Vec3 sourcePosition = NodeLocalPosition(source->i, source->j);
      // The path runs from the destination back to the source, so the source is added if missing
      // and the list is then reversed. Steps A, B with source S become S, B, A.
      if (path.empty() || path.back() != sourcePosition) path.push_back(sourcePosition);
      Item* piece = source->item.get();
      MovePieceTo(piece, cell);
      if (path.size() > 1) {
        std::reverse(path.begin(), path.end());
        piece->dropPath = std::move(path);
      }
      SetDropTargets();
      GenerateNewItems(true, columnTop);
    }
  }
}

void itemGrid::DropItems() {
  const int rows = RowCount();
  const int columns = ColumnCount();
  for (int j = 0; j < columns; ++j) {
    for (int i = rows - 1; i >= 0; --i) {
      Node* cell = GetNode(i, j);
      if (cell != nullptr && cell->item) cell->item->Drop();
    }
  }
}

// Finds the topmost piece of a column from row i downwards, treating a negative i as row 0. A
// column without pieces gives the zero vector, which GenerateNewItems reads as no position given.
engine::Vec3 itemGrid::ColumnFirstItemPosition(int i, int j) const {
  for (int r = std::max(i, 0); r < RowCount(); ++r) {
    const Node* cell = GetNode(r, j);
    if (cell != nullptr && cell->item) return BoardPosition(*this, *cell->item);
  }
  return engine::Vec3::Zero();
}

// Lists the kinds that may be generated now. No result means no collectible target or a full board
// quota; an empty list means that the board already holds enough for each target.
std::optional<std::vector<ITEM_TYPE>> itemGrid::CheckGenerateCollectible() const {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr || !HasTargetOfType(TARGET_TYPE::COLLECTIBLE)) return std::nullopt;
  const std::vector<Item*> pieces = GetListItems();
  const auto onBoard = [&pieces](std::optional<int> color) {
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [color](const Item* piece) {
      return piece != nullptr && piece->IsCollectible() && (!color.has_value() || piece->color == *color);
    }));
  };
  if (onBoard(std::nullopt) >= level->collectibleMaxOnBoard) return std::nullopt;
  std::vector<ITEM_TYPE> kinds;
  const std::array<std::tuple<TARGET_TYPE, int, int>, 4> targets{{
      {level->target1Type, level->target1Color, target1Left},
      {level->target2Type, level->target2Color, target2Left},
      {level->target3Type, level->target3Color, target3Left},
      {level->target4Type, level->target4Color, target4Left},
  }};
  for (const auto& [type, color, left] : targets) {
    if (type != TARGET_TYPE::COLLECTIBLE) continue;
    // Each missing piece adds one entry, so the random pick favours the kind that is needed most.
    // With 3 left and 1 on the board, the kind is listed twice; a negative number adds nothing.
    const int missing = left - onBoard(color);
    const ITEM_TYPE kind = color >= 1 && color <= 20
                               ? static_cast<ITEM_TYPE>(static_cast<int>(ITEM_TYPE::COLLECTIBLE_1) + color - 1)
                               : ITEM_TYPE::NONE;
    for (int n = 0; n < missing; ++n) kinds.push_back(kind);
  }
  return kinds;
}

// True while the board holds fewer marshmallows than the targets still need plus the level's
// surplus. With a surplus of 2 and 5 left, the limit is 7, so 6 on the board allow one more.
bool itemGrid::CheckGenerateMarshmallow() const {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr || !HasTargetOfType(TARGET_TYPE::BREAKABLE)) return false;
  int wanted = level->marshmallowMoreThanTarget;
  const std::array<std::pair<TARGET_TYPE, int>, 4> targets{{{level->target1Type, target1Left},
                                                            {level->target2Type, target2Left},
                                                            {level->target3Type, target3Left},
                                                            {level->target4Type, target4Left}}};
  for (const auto& [type, left] : targets) wanted += type == TARGET_TYPE::BREAKABLE ? left : 0;
  return CountPieces(*this, [](const Item& piece) { return piece.IsMarshmallow(); }) < wanted;
}

// The state keeps touches out for the whole sequence, 0.5 + 1.0 + 0.5 = 2 seconds, and the hint
// comes once play is open.
engine::Routine itemGrid::StartTargetPopup() {
  state = GAME_STATE::OPENING_POPUP;
  co_await engine::WaitForSeconds(0.5f);
  PlaySoundCue("Target");
  RequestPopup(LevelPopup::Target);
  co_await engine::WaitForSeconds(1.0f);
  ClosePopupNamed("Target(Clone)");
  co_await engine::WaitForSeconds(0.5f);
  state = GAME_STATE::WAITING_USER_SWAP;
  ShowTutorialOrHint();
  if (Configuration::instance != nullptr && Configuration::instance->beginFiveMoves) {
    StartRoutine(Plus5MovesPopup(), "Plus5MovesPopup");
  }
}

engine::Routine itemGrid::Plus5MovesPopup() {
  // The flag is cleared before the popup is requested, so a later level start does not offer the
  // same moves again unless it is set anew.
  if (Configuration::instance != nullptr) Configuration::instance->beginFiveMoves = false;
  RequestPopup(LevelPopup::Plus5Moves);
  co_await engine::WaitForSeconds(1.0f);
  ClosePopupNamed("Plus5MovesPopup(Clone)");
}

}  // namespace game
