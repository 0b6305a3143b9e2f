#pragma once

#include <string>
#include <vector>

#include "game/common/GameEnums.h"

namespace game {

// The contents of one level file, as the board reads them. Every per-cell list is in board
// order (row i, column j at i * column + j) and, for a playable level, has row * column entries.
struct LevelData {
  int column = 0;
  int row = 0;
  int moves = 0;

  std::vector<TILE_TYPE> tileLayerData;
  std::vector<WAFFLE_TYPE> breakableLayerData;
  std::vector<ITEM_TYPE> itemLayerData;
  std::vector<LOCK_TYPE> lockLayerData;

  // Plain box kinds enabled in the level, their colours and their draw weights, position-aligned.
  // itemWeight may carry trailing weights of flags beyond the sixth colour; they are never drawn.
  std::vector<ITEM_TYPE> usingItems;
  std::vector<int> usingColors;
  std::vector<int> itemWeight;

  std::vector<ITEM_TYPE> rocketToys;
  std::vector<int> rockettoysWeight;
  std::vector<int> rocketToysMarkers;  // columns
  int maxRockettoys = 0;

  TARGET_TYPE target1Type = TARGET_TYPE::NONE;
  TARGET_TYPE target2Type = TARGET_TYPE::NONE;
  TARGET_TYPE target3Type = TARGET_TYPE::NONE;
  TARGET_TYPE target4Type = TARGET_TYPE::NONE;
  int target1Amount = 0;
  int target2Amount = 0;
  int target3Amount = 0;
  int target4Amount = 0;
  int target1Color = 0;
  int target2Color = 0;
  int target3Color = 0;
  int target4Color = 0;

  int score_Star_1 = 0;
  int score_Star_2 = 0;
  int score_Star_3 = 0;
  std::string targetlbl;

  std::vector<int> collectibleCollectColumnMarkers;  // columns
  std::vector<int> collectibleCollectNodeMarkers;    // board orders
  std::vector<int> collectibleGenerateMarkers;       // columns
  int collectibleMaxOnBoard = 0;
  int marshmallowMoreThanTarget = 0;
  int doll = 0;

  // Field by field, as two reads of the same level compare.
  bool operator==(const LevelData&) const = default;

  // Empties the layer lists, the colour and rocket lists and the marker lists, and zeroes the
  // rocket maximum, the targets, collectibleMaxOnBoard and marshmallowMoreThanTarget. The size,
  // moves, star thresholds, doll and caption are left as they are.
  void Clear();

  // A plain box kind drawn by weight through engine::Random: each kind counts as many times as
  // its weight (weights of 0 or less leave it out). NONE when nothing can be drawn.
  [[nodiscard]] ITEM_TYPE RandomItems() const;

  // The colour (1..6) of RandomItems(); 0 when nothing can be drawn.
  [[nodiscard]] int RandomColor() const;

  // A rocket kind drawn by weight in the same way; NONE when nothing can be drawn.
  [[nodiscard]] ITEM_TYPE RandomRockets() const;
};

}  // namespace game
