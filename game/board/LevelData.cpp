#include "game/board/LevelData.h"

#include <cstdint>
#include <limits>

#include "engine/core/Random.h"

namespace game {
namespace {

// Equivalent to filling a bag with every kind repeated weight times and taking the element at
// a uniform index in [0, bag size): the same draw picks the same kind, without building the bag.
ITEM_TYPE DrawByWeight(const std::vector<ITEM_TYPE>& kinds, const std::vector<int>& weights) {
  std::int64_t total = 0;
  for (std::size_t k = 0; k < kinds.size() && k < weights.size(); ++k) {
    if (weights[k] > 0) total += weights[k];
  }
  if (total <= 0) return ITEM_TYPE::NONE;
  // The loader refuses weights whose sum leaves the int range; clamp for data built by hand.
  if (total > std::numeric_limits<int>::max()) total = std::numeric_limits<int>::max();
  std::int64_t index = engine::Random::Range(0, static_cast<int>(total));
  for (std::size_t k = 0; k < kinds.size() && k < weights.size(); ++k) {
    if (weights[k] <= 0) continue;
    if (index < weights[k]) return kinds[k];
    index -= weights[k];
  }
  return ITEM_TYPE::NONE;
}

}  // namespace

void LevelData::Clear() {
  tileLayerData.clear();
  breakableLayerData.clear();
  itemLayerData.clear();
  lockLayerData.clear();
  usingItems.clear();
  usingColors.clear();
  itemWeight.clear();
  rocketToys.clear();
  rockettoysWeight.clear();
  rocketToysMarkers.clear();
  collectibleCollectColumnMarkers.clear();
  collectibleCollectNodeMarkers.clear();
  collectibleGenerateMarkers.clear();
  maxRockettoys = 0;
  target1Type = target2Type = target3Type = target4Type = TARGET_TYPE::NONE;
  target1Amount = target2Amount = target3Amount = target4Amount = 0;
  target1Color = target2Color = target3Color = target4Color = 0;
  collectibleMaxOnBoard = 0;
  marshmallowMoreThanTarget = 0;
}

ITEM_TYPE LevelData::RandomItems() const { return DrawByWeight(usingItems, itemWeight); }

int LevelData::RandomColor() const {
  switch (RandomItems()) {
    case ITEM_TYPE::BlueBox: return 1;
    case ITEM_TYPE::GreenBox: return 2;
    case ITEM_TYPE::ORANGEBOX: return 3;
    case ITEM_TYPE::PURPLEBOX: return 4;
    case ITEM_TYPE::REDBOX: return 5;
    case ITEM_TYPE::YELLOWBOX: return 6;
    default: return 0;
  }
}

ITEM_TYPE LevelData::RandomRockets() const { return DrawByWeight(rocketToys, rockettoysWeight); }

}  // namespace game
