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
  void CollectWaffle(Node* node);
  void CollectCage(Node* node);
  void CollectCollectible();
  bool GenerateGingerbread();
  [[nodiscard]] Item* GetUpperItem(const Node* node) const;
  void ShowInspiringPopup();
  void PreWinAutoPlay();
  void SaveLevelInfo();

  // Hints and the no-move reshuffle.
  void CheckHint();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
