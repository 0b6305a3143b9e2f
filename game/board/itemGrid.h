#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/board/Effects.h"
#include "game/board/LevelEvents.h"
#include "game/common/GameEnums.h"

namespace game {

class Node;
class Item;
class Waffle;
class Cage;

// The board controller of a level scene (on the object named "Board"): it builds the
// board, decides whether a move is taken, runs the resolution routines and decides the
// end of a move and of the level. It owns the level's state and outcome and tells the
// presentation what happened through level events (Effects.h); it holds no pointer to
// any screen. Callers drive it through a LevelSession; `instance` is for the pieces.
class itemGrid : public engine::Component {
 public:
  static itemGrid* instance;
  static constexpr float NodeSize = 0.96f;

  std::vector<Node*> nodes;  // board order i * column + j
  GAME_STATE state = GAME_STATE::PREPARING_LEVEL;
  bool lockSwap = false;
  int moveLeft = 0;
  int dropTime = 0;  // pass counter of the current move; multiplies the score
  int score = 0;
  int star = 0;
  int target1Left = 0, target2Left = 0, target3Left = 0, target4Left = 0;
  BOOSTER_TYPE booster = BOOSTER_TYPE::NONE;
  std::vector<engine::Ref<Item>> boosterItems;
  engine::Ref<Item> ovenTouchItem;
  int destroyingItems = 0;
  int droppingItems = 0;
  int flyingItems = 0;
  int matching = 0;
  bool movingGingerbread = false, generatingGingerbread = false, skipGenerateGingerbread = false;
  bool showingInspiringPopup = false;
  int skipGingerbreadCount = 0;
  std::vector<engine::Ref<Item>> changingList;
  std::vector<engine::Ref<Item>> sameColorList;
  engine::Ref<Item> touchedItem;
  engine::Ref<Item> swappedItem;
  engine::Ref<engine::GameObject> target1, target2, target3, target4;
  int checkHintCall = 0;
  int showHintCall = 0;
  std::vector<engine::Ref<Item>> hintItems;
  engine::Vec3 firstNodePosition;
  // Moves on whenever a cell gains a piece or a piece changes cell, so that a piece
  // refreshes its neighbour fields only when they can have changed (a cell losing its
  // piece leaves every neighbour field as it is).
  std::uint64_t pieceGeneration = 0;

  // Moves and the outcome: the one place that decides whether a touch is taken.
  // Refuses when the level has ended, no moves are left, the board is busy or locked, or
  // a popup swallows touches; nothing otherwise.
  [[nodiscard]] std::optional<MoveRefusal> TouchRefusal() const;
  // Decides and, when taken, starts the move at once (the resolution then runs on the
  // board's routines). Does not check for screen elements over the cell: the caller
  // that maps a screen point to the cell does.
  MoveResult ApplyTouch(const Touch& touch);
  // One move fewer; `byPlayer` for a player's touch, false for the pre-win play-out.
  void SpendMove(bool byPlayer);
  // Every target of the level is met.
  [[nodiscard]] bool AllTargetsDone() const noexcept {
    return target1Left == 0 && target2Left == 0 && target3Left == 0 && target4Left == 0;
  }
  // No piece is resolving, falling or flying, the input is open (or the level ended).
  [[nodiscard]] bool Settled() const;
  [[nodiscard]] const LevelOutcome& Outcome() const noexcept { return outcome_; }
  // The level is lost: the outcome is set, LevelEnded delivered, the lose popup asked for.
  void LoseLevel();
  // Asks the presentation for a popup.
  void RequestPopup(LevelPopup popup);

  // Grid geometry and lookups.
  [[nodiscard]] Node* GetNode(int row, int column) const;
  [[nodiscard]] int NodeOrder(int i, int j) const;
  [[nodiscard]] engine::Vec3 NodeLocalPosition(int i, int j);
  [[nodiscard]] std::vector<Item*> GetListItems() const;
  [[nodiscard]] int RowCount() const;
  [[nodiscard]] int ColumnCount() const;

  // Construction.
  void GenerateBoard();
  void GenerateTileLayer();
  void GenerateTileBorder();
  void GeneratebreakableLayer();
  void GenerateItemLayer();
  void GenerateCageLayer();
  void GenerateCollectibleBoxByColumn();
  void GenerateCollectibleBoxByNode();

  // Groups.
  [[nodiscard]] std::vector<std::vector<Item*>> GetMatches(FIND_DIRECTION direction, int matches);
  void SetColRowBreakerCombine(const std::vector<Item*>& group);
  void SetRainbowCombine(const std::vector<Item*>& group);

  // Turn loop.
  void FindMatches();
  engine::Routine DestroyMatches();
  void Drop();
  void SetDropTargets();
  void GenerateNewItems(bool IsDrop, engine::Vec3 pos);
  void Move();
  void DropItems();
  [[nodiscard]] engine::Vec3 ColumnFirstItemPosition(int i, int j) const;
  [[nodiscard]] std::optional<std::vector<ITEM_TYPE>> CheckGenerateCollectible() const;
  [[nodiscard]] bool CheckGenerateMarshmallow() const;
  engine::Routine StartTargetPopup();
  engine::Routine Plus5MovesPopup();

  // Effect areas and paced sequences.
  [[nodiscard]] std::vector<Item*> ItemAround(const Node* node) const;
  [[nodiscard]] std::vector<Item*> XCrossItems(const Node* node) const;
  [[nodiscard]] std::vector<Item*> ColumnItems(int column) const;
  [[nodiscard]] std::vector<Item*> RowItems(int row) const;
  // The areas of the two-piece blasts. Each holds the item of every cell of its shape
  // around `centre`, clipped at the board's edges, row by row and left to right; cells
  // without a piece (holes included) give empty entries. A null centre or a negative
  // radius gives no entries.
  // The (2 radius + 1) x (2 radius + 1) block; radius 1 is ItemAround's block.
  [[nodiscard]] std::vector<Item*> BlockItems(const Node* centre, int radius) const;
  // The rows from i - radius to i + radius and the columns from j - radius to j + radius,
  // each cell once.
  [[nodiscard]] std::vector<Item*> LineBandItems(const Node* centre, int radius) const;
  // The cells at most `radius` cells away, along their row, from one of the two
  // diagonals through the centre; radius 0 gives the two diagonals themselves.
  [[nodiscard]] std::vector<Item*> DiagonalBandItems(const Node* centre, int radius) const;
  void DoubleRainbowDestroy();
  engine::Routine DestroyWholeBoard();
  void DestroyChangingList();
  engine::Routine StartDestroyChangingList();
  void DestroySameColorList();
  engine::Routine StartDestroySameColorList();
  void DestroyNeighborItems(Item* item);
  void DestroyMarshmallow(Item* item);
  void DestroyChocolate(Item* item);
  void DestroyRockCandy(Item* item);

  // Targets, score and the end of a level.
  void CollectItem(Item* item);
  void CollectWaffle(Waffle* waffle);
  void CollectCage(Cage* cage);
  // Collects at most one collectible standing on an exit; true when one was collected
  // or, for a locked one, its lock broken (the piece is then collected by a later call).
  bool CollectCollectible();
  // Flies `flying` (a root object, world frame) to the icon of target `order` (1..4;
  // other orders have no icon and the object flies to where it is), then destroys it.
  engine::Routine CollectItemAnim(engine::GameObject* flying, int order);
  // Adds points to the score; score targets and the top bar follow.
  void AddScore(int points);
  bool GenerateGingerbread();
  [[nodiscard]] Item* GetUpperItem(const Node* node) const;
  void ShowInspiringPopup();
  engine::Routine InspiringPopup(int index);
  engine::Routine PreWinAutoPlay();
  void SaveLevelInfo();
  [[nodiscard]] std::vector<Item*> GetRandomItems(int number) const;
  [[nodiscard]] std::vector<Item*> GetAllSpecialItems() const;
  // The icon object of target `order` (1..4), found by its name on first use; null for
  // other orders or when the scene has none.
  [[nodiscard]] engine::GameObject* TargetIcon(int order);

  // Hints and the no-move reshuffle.
  void Hint();
  // The tutorial's next step while one runs (BoardTutorial), else the hint routine.
  void ShowTutorialOrHint();
  engine::Routine CheckHint();
  engine::Routine ShowHint();
  bool GetHintByRainbowItem();
  bool GetHintByBreaker();
  bool GetHintByColor();
  // A lone special piece that fires on touch, used only when no recolouring can ever
  // make a pair (the reshuffle would be pointless).
  bool GetHintBySpecialItem();
  // Adds the node's piece to hintItems when it has `color` and is Matchable; needMove
  // is taken for the callers' sake and changes nothing.
  void CheckHintNode(Node* node, int color, bool needMove);
  void HideHint();
  void OnCompleteShowHint(Item* item);
  void NoMoveRegenerate();
  std::vector<int>& Shuffle(std::vector<int>& list);
  // True when recolouring the movable plain boxes can make two neighbouring matchable
  // pieces of one colour: a movable plain box touches a matchable piece whose colour
  // the level can draw (or another movable plain box) and the level draws some colour.
  [[nodiscard]] bool RecolouringCanMakePair() const;

  // Boosters. The booster bar arms and disarms through these; the board takes the
  // pieces and tells the counts' keeper through BoosterSpent / StartBoosterApplied.
  // The start boosters chosen before the level (Configuration's begin flags), once,
  // after the board is built and before the level-start sequence. A colour cone or a
  // bomb that finds no movable plain box is not used: its flag is cleared, the player
  // is told, and no StartBoosterApplied is sent.
  void BeginBooster();
  // Hands a pressed piece to the armed booster; true when the booster took it (an oven
  // pick included), false when it ignores the piece and stays armed.
  bool DestroyBoosterItems(Item* boosterItem);
  void DestroySingleBooster(Item* boosterItem);
  // The row or the column booster: breaks the held pieces of its line one by one, after `cue`.
  engine::Routine DestroyLineBooster(std::vector<engine::Ref<Item>> line, std::string_view cue);
  engine::Routine DestroyRainbowBooster(engine::Ref<Item> boosterItem);
  engine::Routine DestroyOvenBooster(engine::Ref<Item> boosterItem);
  // The armed booster has been used: disarmed, and BoosterSpent sent.
  void BoosterComplete();
  // A booster button was pressed while the board waits for the player: the next pass
  // counts from 1 (0 for the oven booster, whose swap is a pass of its own).
  void BoosterPressed(BOOSTER_TYPE type);
  // Arms an in-level booster (1..5); false, with nothing changed, for other values.
  bool ArmBooster(BOOSTER_TYPE type);
  // No booster armed; an oven pick made so far is dropped with its highlight.
  void DisarmBooster();
  // A booster's purchase dialog opens over the board: it takes no touch until
  // ReturnToState(WAITING_USER_SWAP). False, with nothing changed, when the board is
  // not waiting for the player.
  bool PauseForBoosterPurchase();

  // Requests from the level's popups; the board decides and the popups only ask.
  enum class KeepPlayingRefusal { None, LevelNotEnded, NoMoveEver };
  // Why keeping a lost level going would be refused now: the board is not stopped at
  // the end of its level, or nothing on it can ever become a move (no pair, no piece
  // that fires on touch, and no recolouring can make a pair). None when it would go on.
  [[nodiscard]] KeepPlayingRefusal KeepPlayingRefusalReason() const;
  // Gives `extraMoves` (above 0) as the moves left, reopens the board for touches and
  // restarts the hint check, whose reshuffle turns a board without a move into one
  // with a move. False, with nothing changed, when refused (see above).
  bool KeepPlaying(int extraMoves);
  // Returns the board to `found`, the state a popup found on opening. The board
  // refuses when its own rules moved it on meanwhile (the pre-win autoplay, a
  // reshuffle, a paced destruction, the level's end or its start ending); true when the
  // board is in `found` afterwards.
  bool ReturnToState(GAME_STATE found);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  LevelOutcome outcome_;
  PooledEffectsPresenter effects_;
};

}  // namespace game
