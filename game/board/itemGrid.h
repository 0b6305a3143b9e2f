#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/common/GameEnums.h"

namespace game {

class Node;
class Item;
class UITop;
class UITarget;
class PopupOpener;
class Waffle;
class Cage;

// The board controller of a level scene (on the object named "Board"): it builds the
// board, gates the input, runs the resolution routines and decides the end of a move.
// Reached through `instance` while a level scene is loaded.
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
  UITarget* uiTarget = nullptr;  // the target panel (UITarget)
  UITop* uiTop = nullptr;        // the top bar (UITop)
  PopupOpener* targetPopup = nullptr;
  PopupOpener* completedPopup = nullptr;
  PopupOpener* winPopup = nullptr;
  PopupOpener* losePopup = nullptr;
  PopupOpener* noMatchesPopup = nullptr;
  PopupOpener* plus5MovesPopup = nullptr;
  PopupOpener* amazingPopup = nullptr;
  PopupOpener* excellentPopup = nullptr;
  PopupOpener* greatPopup = nullptr;
  int checkHintCall = 0;
  int showHintCall = 0;
  std::vector<engine::Ref<Item>> hintItems;
  engine::Vec3 firstNodePosition;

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
  // Collects at most one collectible standing on an exit; true when one was collected.
  bool CollectCollectible();
  // Flies `flying` (a root object, world frame) to the icon of target `order` (1..4;
  // other orders have no icon and the object flies to where it is), then destroys it.
  engine::Routine CollectItemAnim(engine::GameObject* flying, int order);
  // Adds points to the score; score targets and the top bar follow.
  void AddScore(int points);
  bool GenerateGingerbread();
  [[nodiscard]] Item* GetUpperItem(const Node* node) const;
  void ShowInspiringPopup();
  engine::Routine InspiringPopup(PopupOpener* opener, int index);
  engine::Routine PreWinAutoPlay();
  void SaveLevelInfo();
  [[nodiscard]] std::vector<Item*> GetRandomItems(int number) const;
  [[nodiscard]] std::vector<Item*> GetAllSpecialItems() const;
  // The icon object of target `order` (1..4), found by its name on first use; null for
  // other orders or when the scene has none.
  [[nodiscard]] engine::GameObject* TargetIcon(int order);

  // Hints and the no-move reshuffle.
  void Hint();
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
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
