/*
 * Checks that the stage loader stays a single instance across scene changes, fills its fields from
 * level files and reports files it cannot use. Loads go by stage number, by path or from text, and
 * a failed one returns false, logs, and leaves its details in LastLoadError. A loader carries
 * state from one load to the next: the previous level stays after a failure, and tile names gather
 * over several files. Tests that need a clean start therefore create a new loader, and log
 * captures are opened or cleared just before the load they observe.
 */
#include "game/board/StageLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

std::string Fixture(const std::string& name) { return std::string(VANTARO_TEST_FIXTURES) + "/levels/" + name; }

TEST(StageLoaderTest, FirstInstanceWinsAndSurvivesSceneChanges) {
  engine::Engine engine;
  // Scenes are registered through static calls, so the list is cleared here and again at the end
  // to keep them from reaching other tests.
  engine::SceneManager::ClearRegistrations();
  engine::SceneManager::Register("Other", [] { engine::GameObject::Create("Scenery"); });
  StageLoader* first = engine::GameObject::Create("StageLoader")->AddComponent<StageLoader>();
  // Serves as a marker: finding 7 again after the scene change shows that the loader kept its
  // state.
  first->Stage = 7;
  // Held through a Ref because the object is destroyed while the component is being added; the Ref
  // then tests false, where a plain pointer would dangle.
  engine::Ref<engine::GameObject> duplicate = engine::GameObject::Create("Duplicate");
  duplicate->AddComponent<StageLoader>();
  EXPECT_EQ(StageLoader::instance, first);
  EXPECT_FALSE(duplicate) << "a later loader destroys its own object";

  ASSERT_TRUE(engine::SceneManager::LoadScene("Other"));
  // The loader is looked at again after the new scene has run for two frames, not straight after
  // the load.
  engine.StepFrames(2);
  ASSERT_EQ(StageLoader::instance, first);
  EXPECT_EQ(StageLoader::instance->Stage, 7);
  engine::SceneManager::ClearRegistrations();
}

TEST(StageLoaderTest, ShippedLevelsArePlayable) {
  for (int stage = 1; stage <= 5; ++stage) {
    // A new loader for each stage, so neither fields nor tile names left by the previous stage can
    // hide a gap in this one.
    StageLoader loader;
    loader.Stage = stage;
    ASSERT_TRUE(loader.LoadLevel()) << loader.LastLoadError()->Message();
    EXPECT_GE(loader.row, 7) << stage;
    EXPECT_LE(loader.row, 9) << stage;
    EXPECT_GE(loader.column, 7) << stage;
    EXPECT_LE(loader.column, 9) << stage;
    // Each layer holds one entry per cell: 7 rows of 9 columns need 63.
    const auto cells = static_cast<std::size_t>(loader.row * loader.column);
    EXPECT_EQ(loader.tileLayerData.size(), cells) << stage;
    EXPECT_EQ(loader.breakableLayerData.size(), cells) << stage;
    EXPECT_EQ(loader.itemLayerData.size(), cells) << stage;
    EXPECT_EQ(loader.lockLayerData.size(), cells) << stage;
    EXPECT_GT(loader.moves, 0) << stage;
    EXPECT_NE(loader.target1Type, TARGET_TYPE::NONE) << stage;
    EXPECT_LT(loader.score_Star_1, loader.score_Star_2) << stage;
    EXPECT_LT(loader.score_Star_2, loader.score_Star_3) << stage;
    EXPECT_GE(loader.usingItems.size(), 3u) << stage;
    // Every piece sits on a playable cell.
    for (std::size_t order = 0; order < cells; ++order) {
      const TILE_TYPE tile = loader.tileLayerData[order];
      // All layers share one cell index, so the tile under a piece is found at the same order.
      if (loader.itemLayerData[order] != ITEM_TYPE::NONE) {
        EXPECT_TRUE(tile == TILE_TYPE::LIGHT_TILE || tile == TILE_TYPE::DARD_TILE) << stage << " cell " << order;
      }
    }
    // A collectible target needs exits to collect at.
    for (const TARGET_TYPE type : {loader.target1Type, loader.target2Type, loader.target3Type, loader.target4Type}) {
      if (type == TARGET_TYPE::COLLECTIBLE) {
        EXPECT_FALSE(loader.collectibleCollectColumnMarkers.empty() && loader.collectibleCollectNodeMarkers.empty())
            << stage;
      }
    }
  }
}

TEST(StageLoaderTest, MissingLevelLogsAndKeepsThePreviousLevel) {
  StageLoader loader;
  loader.Stage = 1;
  ASSERT_TRUE(loader.LoadLevel());
  // A copy, not a reference, so it still shows the first level's tiles after the second load.
  const auto tiles = loader.tileLayerData;

  // Opened after the successful load, so it covers the failing one alone.
  engine::log::Capture capture;
  loader.Stage = 99999;
  EXPECT_FALSE(loader.LoadLevel());
  EXPECT_EQ(capture.Count("Can not load level data"), 1);
  EXPECT_EQ(loader.tileLayerData, tiles);
  // The row count also still belongs to stage 1.
  EXPECT_EQ(loader.row, 7);
  ASSERT_TRUE(loader.LastLoadError());
  EXPECT_EQ(loader.LastLoadError()->file, "Levels/99999");
}

TEST(StageLoaderTest, InvalidFileLogsOneLineNamingFileAndKey) {
  StageLoader loader;
  engine::log::Capture capture;
  // The fault to find is moves, a word where a number is expected; the single line must give the
  // file, the full key path and the offending text.
  EXPECT_FALSE(loader.LoadLevelText(R"({"width": 2, "height": 1, "tilesets": [{"tiles": {}}],
      "properties": {"items": "1", "items_weight": "3", "moves": "ten"}})",
                                    "Levels/42"));
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0], "Invalid level file Levels/42: properties.moves: \"ten\" is not a decimal 32-bit integer");

  capture.Clear();
  // Uses the same loader on purpose: a successful load has to clear the error left by the failed
  // one.
  ASSERT_TRUE(loader.LoadLevelFile(Fixture("mapping.json")));
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_FALSE(loader.LastLoadError());
}

TEST(StageLoaderTest, EntriesMapThroughTheAccumulatedNames) {
  StageLoader loader;
  ASSERT_TRUE(loader.LoadLevelFile(Fixture("mapping.json")));
  // 0 is the empty cell and entry 1 stands for tile id 0. Entries without a name, such as 400 or
  // -1, give NONE and no error.
  EXPECT_EQ(loader.DataToTileType(0), TILE_TYPE::NONE);
  EXPECT_EQ(loader.DataToTileType(1), TILE_TYPE::LIGHT_TILE);
  EXPECT_EQ(loader.DataToTileType(3), TILE_TYPE::PASS_THROUGH);
  EXPECT_EQ(loader.DataToWaffleType(5), WAFFLE_TYPE::WAFFLE_2);
  EXPECT_EQ(loader.DataToItemType(8), ITEM_TYPE::YELLOWBOX_Cross);
  EXPECT_EQ(loader.DataToLockType(6), LOCK_TYPE::LOCK_1);
  EXPECT_EQ(loader.DataToItemType(400), ITEM_TYPE::NONE);
  EXPECT_EQ(loader.DataToItemType(-1), ITEM_TYPE::NONE);

  // A second file adds names but does not replace known ones, so the result for a shared id
  // depends on the order of the loads.
  ASSERT_TRUE(loader.LoadLevelFile(Fixture("rockets.json")));
  EXPECT_EQ(loader.DataToTileType(1), TILE_TYPE::LIGHT_TILE);  // mapping.json named id 0 first
  EXPECT_EQ(loader.DataToItemType(7), ITEM_TYPE::BlueBox);
}

TEST(StageLoaderTest, UnreadableFileIsReportedAsMissing) {
  StageLoader loader;
  engine::log::Capture capture;
  EXPECT_FALSE(loader.LoadLevelFile(Fixture("no-such-level.json")));
  EXPECT_EQ(capture.Count("Can not load level data"), 1);
}

// A level path may name anything: only a regular file of a level's size is read, so a FIFO
// (which would block the read for ever) or a device (which never ends) fails at once.
TEST(StageLoaderTest, APathThatIsNotALevelSizedFileIsRefusedNamingIt) {
  testing_support::TemporaryFolder folder;
  const auto fifo = folder / "fifo.json";
  // Fatal, because without the FIFO its case would test a missing file instead.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = folder / "huge.json";
  // The temporary stream closes at the end of this statement, so the file has its full size, one
  // byte above the limit, before it is loaded.
  std::ofstream(huge) << std::string(StageLoader::kMaxLevelFileBytes + 1, ' ');
  // The pairs must all have one type for the list to be deduced, which is why the device name is
  // wrapped in a path.
  for (const auto& [path, reason] : {std::pair{fifo, "not a regular file"}, std::pair{std::filesystem::path("/dev/zero"), "not a regular file"},
                                     std::pair{folder.Path(), "not a regular file"}, std::pair{huge, "more than"}}) {
    SCOPED_TRACE(path.string());
    // A new loader per path, so an error left by the previous case cannot satisfy the checks.
    StageLoader loader;
    engine::log::Capture capture;
    EXPECT_FALSE(loader.LoadLevelFile(path));
    EXPECT_EQ(capture.Count("Can not load level data"), 1);
    ASSERT_TRUE(loader.LastLoadError());
    EXPECT_EQ(loader.LastLoadError()->file, path.string());
    // Looks for the reason as a part of the text, so the size message may carry further details.
    EXPECT_NE(loader.LastLoadError()->reason.find(reason), std::string::npos) << loader.LastLoadError()->Message();
  }
}

}  // namespace
}  // namespace game
