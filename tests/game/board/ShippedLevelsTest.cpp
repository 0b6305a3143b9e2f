/*
 * Checks each shipped level twice: first that its file describes a consistent board whose targets
 * can be met, then that an autoplaying bot can win it. The first test reads the file through
 * LevelFileReader, compares layer sizes, and asks UnreachableReason about each used target. It
 * then goes through the raw JSON, because a loaded level no longer tells an unknown tile from an
 * empty cell. The second test plays seeded headless runs until one is won. Both take the level
 * number as parameter, so a failure names its level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/board/LevelData.h"
#include "game/board/LevelFileReader.h"
#include "game/board/LevelSession.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/level/Autoplay.h"
#include "game/level/HeadlessLevel.h"
#include "game/pieces/Item.h"
#include "game/player/save/CoreData.h"

namespace game {
namespace {

// Every level the map offers: `maxLevel` as the game ships it.
constexpr int kShippedLevels = 100;
// Seeded runs the bot gets to win a level once: the difficulty report's seeds, on which
// even the hardest level of the curve is won a few times.
constexpr unsigned long long kSeeds = 20;

std::string LevelPath(int level) {
  return std::string(VANTARO_SOURCE_RESOURCES) + "/Levels/" + std::to_string(level) + ".json";
}

// A file that cannot be opened gives an empty string, which the structure test reports as a level
// that is not shipped.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gathers the separately numbered target fields of LevelData into one shape, so the checks can
// loop over them.
struct TargetSlot {
  TARGET_TYPE type;
  int amount;
  int colour;
};

// Returns all four slots in order, unused ones included; the caller skips those of type NONE.
std::vector<TargetSlot> TargetsOf(const LevelData& level) {
  return {{level.target1Type, level.target1Amount, level.target1Color},
          {level.target2Type, level.target2Amount, level.target2Color},
          {level.target3Type, level.target3Amount, level.target3Color},
          {level.target4Type, level.target4Amount, level.target4Color}};
}

// Counts in the item layer, that is, pieces placed at the start. Pieces that appear during play
// are not in it, so each target type has to allow for them separately.
template <typename Predicate>
int CountPieces(const LevelData& level, Predicate&& predicate) {
  return static_cast<int>(std::count_if(level.itemLayerData.begin(), level.itemLayerData.end(), predicate));
}

// Both ends are included. The comparison uses enumerator values, so a family of kinds must stay
// contiguous in ITEM_TYPE; a foreign kind inserted between its ends would be counted as well.
bool Within(ITEM_TYPE kind, ITEM_TYPE first, ITEM_TYPE last) {
  return static_cast<int>(kind) >= static_cast<int>(first) && static_cast<int>(kind) <= static_cast<int>(last);
}

// Why a target can never be met on this board: what it asks for neither stands on the
// board nor can appear during play. Empty when it can be met.
std::string UnreachableReason(const LevelData& level, const TargetSlot& target) {
  switch (target.type) {
    case TARGET_TYPE::ITEM: {
      // Relies on the numbering of ITEM_TYPE, where plain boxes lie 4 apart starting at 3: colour
      // 1 gives 3, colour 2 gives 7, colour 6 gives 23. Renumbering the enum breaks this formula
      // without a compile error.
      const ITEM_TYPE box = static_cast<ITEM_TYPE>(3 + 4 * (target.colour - 1));
      const bool drawn = std::find(level.usingColors.begin(), level.usingColors.end(), target.colour) !=
                         level.usingColors.end();
      // A colour that is drawn passes whatever the amount, since new boxes keep coming; otherwise
      // enough boxes must already be placed.
      return drawn || CountPieces(level, [box](ITEM_TYPE k) { return k == box; }) >= target.amount
                 ? ""
                 : "boxes of colour " + std::to_string(target.colour) + " are never drawn";
    }
    case TARGET_TYPE::WAFFLE: {
      int layers = 0;
      // Adds the numeric value of each cell's waffle type, so the sum counts layers and not cells.
      for (WAFFLE_TYPE waffle : level.breakableLayerData) layers += static_cast<int>(waffle);
      return layers >= target.amount ? "" : "only " + std::to_string(layers) + " waffle layers";
    }
    case TARGET_TYPE::LOCK:
      return std::count(level.lockLayerData.begin(), level.lockLayerData.end(), LOCK_TYPE::LOCK_1) >= target.amount
                 ? ""
                 : "too few locks";
    case TARGET_TYPE::TOYMINE:
      // A mine counts once however many layers it has.
      return CountPieces(level, [](ITEM_TYPE k) { return Within(k, ITEM_TYPE::MINE_1_LAYER, ITEM_TYPE::MINE_6_LAYER); }) >=
                     target.amount
                 ? ""
                 : "too few toy mines";
    case TARGET_TYPE::ROCK_CANDY:
      // The range starts at the random kind, so rock candy whose colour is still open counts too.
      return CountPieces(level, [](ITEM_TYPE k) {
               return Within(k, ITEM_TYPE::ROCK_CANDY_RANDOM, ITEM_TYPE::ROCK_CANDY_6);
             }) >= target.amount
                 ? ""
                 : "too little rock candy";
    case TARGET_TYPE::ROCKET:
      // Spawning needs all three: a rocket list, a limit above 0 and at least one marker. If one
      // is missing, the placed rockets alone must cover the amount.
      return (!level.rocketToys.empty() && level.maxRockettoys > 0 && !level.rocketToysMarkers.empty()) ||
                     CountPieces(level, [](ITEM_TYPE k) { return Within(k, ITEM_TYPE::ROCKET_RANDOM, ITEM_TYPE::ROCKET_6); }) >=
                         target.amount
                 ? ""
                 : "rockets are neither placed nor spawned";
    case TARGET_TYPE::COLLECTIBLE: {
      // Tested before the supply, because without an exit no number of toys can be collected.
      // Column markers or node markers alone are enough.
      if (level.collectibleCollectColumnMarkers.empty() && level.collectibleCollectNodeMarkers.empty()) {
        return "collectibles have no exit";
      }
      // Steps from the first collectible by colour: colour 3 gives the value two above
      // COLLECTIBLE_1. The collectible kinds must therefore stay in sequence.
      const ITEM_TYPE toy = static_cast<ITEM_TYPE>(static_cast<int>(ITEM_TYPE::COLLECTIBLE_1) + target.colour - 1);
      return level.collectibleMaxOnBoard > 0 || CountPieces(level, [toy](ITEM_TYPE k) { return k == toy; }) >= target.amount
                 ? ""
                 : "toy " + std::to_string(target.colour) + " is neither placed nor generated";
    }
    // NONE and any type without a case above count as reachable, so a new target type goes
    // unchecked until it gets its own case.
    default:
      return "";
  }
}

// A layer entry that names no tile of its layer: the reader would read it as empty.
void ExpectKnownTileNames(const nlohmann::json& file, int level) {
  TileNames names;
  // Tile names come from the first tileset alone. A missing key makes at() throw, which ends the
  // test as failed.
  for (const auto& [id, tile] : file.at("tilesets").at(0).at("tiles").items()) {
    names.emplace(id, LevelFileReader::TileNameFromImage(tile.at("image").get<std::string>()));
  }
  for (const auto& layer : file.at("layers")) {
    const std::string layerName = layer.at("name").get<std::string>();
    for (const auto& entry : layer.at("data")) {
      const int value = entry.get<int>();
      // 0 marks an empty cell. Other entries are one above their tile id, hence value - 1 in the
      // message: entry 5 stands for tile 4.
      if (value == 0) continue;
      const auto name = LevelFileReader::NameOfEntry(value, names);
      // A fatal assertion leaves just this helper: the remaining entries go unchecked, but the
      // calling test continues.
      ASSERT_TRUE(name.has_value()) << "level " << level << " layer " << layerName << ": tile " << value - 1;
      // "none_tile" is a valid name that maps to NONE, so it is let through by name. Layers with
      // other names accept any tile that has a name.
      const bool known = layerName == "Tiles"    ? LevelFileReader::TileTypeFromName(*name) != TILE_TYPE::NONE ||
                                                       *name == "none_tile"
                         : layerName == "breakable" ? LevelFileReader::WaffleTypeFromName(*name) != WAFFLE_TYPE::NONE
                         : layerName == "items"     ? LevelFileReader::ItemTypeFromName(*name) != ITEM_TYPE::NONE
                         : layerName == "Lock"      ? LevelFileReader::LockTypeFromName(*name) != LOCK_TYPE::NONE
                                                    : true;
      EXPECT_TRUE(known) << "level " << level << " layer " << layerName << ": unknown tile '" << *name << "'";
    }
  }
}

class ShippedLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevelsTest, HasAPlayableStructureAndReachableTargets) {
  const int number = GetParam();
  const std::string text = ReadText(LevelPath(number));
  ASSERT_FALSE(text.empty()) << "level " << number << " is not shipped";
  LevelData level;
  TileNames names;
  const auto error = LevelFileReader::Read(text, LevelPath(number), level, names);
  // Stops here on an error, since the checks below need a fully read level.
  ASSERT_FALSE(error.has_value()) << error->Message();

  const std::size_t cells = static_cast<std::size_t>(level.row) * static_cast<std::size_t>(level.column);
  EXPECT_EQ(level.tileLayerData.size(), cells);
  EXPECT_EQ(level.breakableLayerData.size(), cells);
  EXPECT_EQ(level.itemLayerData.size(), cells);
  EXPECT_EQ(level.lockLayerData.size(), cells);
  ExpectKnownTileNames(nlohmann::json::parse(text), number);

  EXPECT_FALSE(level.usingItems.empty()) << "no colour is drawn";
  EXPECT_LT(level.score_Star_1, level.score_Star_2);
  EXPECT_LT(level.score_Star_2, level.score_Star_3);
  EXPECT_FALSE(level.targetlbl.empty());
  // Catches a level whose four slots are all NONE, which would pass the loop without a single
  // check.
  bool anyTarget = false;
  for (const TargetSlot& target : TargetsOf(level)) {
    if (target.type == TARGET_TYPE::NONE) continue;
    anyTarget = true;
    EXPECT_GT(target.amount, 0);
    EXPECT_EQ(UnreachableReason(level, target), "") << "level " << number << ", target type "
                                                    << static_cast<int>(target.type);
  }
  EXPECT_TRUE(anyTarget) << "level " << number << " has nothing to do";
}

// Whether the target-aware autoplayer wins one seeded run; a lost run is logged.
bool WonByTheGoodStrategy(int number, unsigned long long seed) {
  LevelRequest request;
  request.level = number;
  request.adjust = [](Configuration& config) { config.showHint = false; };
  // Past the level already, so that no tutorial step holds the board.
  request.adjustPlayer = [number](CoreData& data) { data.SaveOpendedLevel(number + 1); };
  auto played = PlayAutoplayRun(request, BotStrategy::Good, seed);
  // A level that does not open is a failure, not a lost run. The failure is not fatal and the
  // caller goes on to the next seed, so it can be reported once per seed.
  if (auto* failure = std::get_if<LevelOpenError>(&played)) {
    ADD_FAILURE() << "level " << number << " did not open: " << failure->message;
    return false;
  }
  const AutoplayRun& run = std::get<AutoplayRun>(played);
  // Losing one seed is allowed, so it goes to stderr and does not fail the test.
  if (!run.won) std::fprintf(stderr, "level %d seed %llu: lost with score %d\n", number, seed, run.score);
  return run.won;
}

TEST_P(ShippedLevelsTest, TheGoodStrategyWinsItInTheReportSeeds) {
  const int number = GetParam();
  bool won = false;
  // Tries seeds 0 to 19 and stops at the first win: a level first won on seed 2 costs three runs,
  // a lost one all twenty.
  for (unsigned long long seed = 0; seed < kSeeds && !won; ++seed) won = WonByTheGoodStrategy(number, seed);
  EXPECT_TRUE(won) << "level " << number << " was lost in every run";
}

// Range leaves out its end, so the + 1 makes level 100 the last one. The suffix puts the level
// number in the test name.
INSTANTIATE_TEST_SUITE_P(EveryLevel, ShippedLevelsTest, ::testing::Range(1, kShippedLevels + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace game
