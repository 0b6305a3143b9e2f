#include "app/LevelFlow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/PlayActions.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "game/board/Node.h"
#include "game/board/PlayScene.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"
#include "game/board/LevelSession.h"
#include "game/level/LevelScene.h"
#include "game/player/display/PopupTemplates.h"

namespace {

namespace fs = std::filesystem;

// A resources folder whose only level 1 is lost on its first (and only) move.
class LevelFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::DataFolder::MakeTemporary("vantaro-flow");
    fs::create_directories(root_ / "resources" / "Levels");
    fs::copy(fs::path(VANTARO_SOURCE_RESOURCES) / "Config", root_ / "resources" / "Config", fs::copy_options::recursive);
    // The fixture level is copied in as 1.json, the name under which stage 1 is found.
    fs::copy_file(fs::path(VANTARO_TEST_FIXTURES) / "levels" / "turn" / "lost_move.json",
                  root_ / "resources" / "Levels" / "1.json");
    // The root is switched before the level runtime is created, so whatever that loads comes from
    // the test's folder.
    engine::Resources::SetRoot((root_ / "resources").string());
    engine::Camera::SetScreenSize(720, 1280);
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetInput(&input_);
    prefs_ = std::make_unique<engine::Preferences>(root_ / "preferences.json");
    engine::SceneManager::ClearRegistrations();
    (void)game::EnsureLevelRuntime(prefs_.get(), root_);
    app::RegisterMapStandIn();
  }

  // The engine goes before the preferences, whose raw pointer was given to the level runtime. The
  // shared resource root is put back before the folder it points to is deleted, so later tests
  // find the usual resources.
  void TearDown() override {
    engine_.reset();
    prefs_.reset();
    engine::SceneManager::ClearRegistrations();
    engine::Resources::SetRoot(VANTARO_SOURCE_RESOURCES);
    fs::remove_all(root_);
  }

  // Only queues a tap at the cell's place on screen; the caller must run the engine for it to take
  // effect. A board must be loaded and the cell must exist, as neither is checked.
  void Touch(int row, int column) {
    const game::itemGrid* board = game::itemGrid::instance;
    const auto* cell = board->GetNode(row, column);
    engine::Input::InjectTap(engine::Camera::main()->WorldToScreenPoint(cell->transform()->position()));
  }

  fs::path root_;
  engine::InputFeed input_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Preferences> prefs_;
};

TEST_F(LevelFlowTest, TheMapStandInStartsTheNextLevelOnlyWhenThePlayerLeavesTheResult) {
  ASSERT_TRUE(app::StartLevelFlow());
  engine_->RunFor(3.0);  // the level-start sequence
  game::itemGrid* first = game::itemGrid::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(game::StageLoader::instance->Stage, 1);
  // An empty refusal means the board accepts touches; a tap sent during the start sequence might
  // be ignored.
  ASSERT_FALSE(game::LevelSession{}.TouchRefusal().has_value());

  Touch(1, 1);
  engine_->RunFor(2.0);
  ASSERT_EQ(first->Outcome().result, game::LevelResult::Lost);
  // The Ref turns false once the board is destroyed, whereas the raw pointer would dangle and
  // could not be tested after the scene change.
  const engine::Ref<game::itemGrid> finished(first);
  engine_->RunFor(10.0);
  EXPECT_TRUE(finished) << "the lose popup waits for the player (more moves can be bought)";

  // The popup's map button goes to the map scene, which starts the next attempt.
  ASSERT_TRUE(engine::SceneManager::LoadScene(std::string(game::kMapSceneName)));
  engine_->RunFor(1.0);
  EXPECT_FALSE(finished) << "the finished board is gone";
  // The earlier check showed the old board gone, so this instance is a new one, back in the
  // Playing state.
  ASSERT_NE(game::itemGrid::instance, nullptr);
  EXPECT_EQ(game::itemGrid::instance->Outcome().result, game::LevelResult::Playing);
}

TEST_F(LevelFlowTest, NextStageIsTheReplayedOrOpenedLevelWithinTheShippedLevels) {
  // With level 7 opened but one file present, the answer is capped at 1. Once 2.json and 3.json
  // are added it becomes 3, so the files must be looked up afresh on each call.
  game::CoreData::instance->openedLevel = 7;  // only level 1 ships in this folder
  EXPECT_EQ(app::LevelFlow::NextStage(), 1);
  fs::copy_file(root_ / "resources" / "Levels" / "1.json", root_ / "resources" / "Levels" / "2.json");
  fs::copy_file(root_ / "resources" / "Levels" / "1.json", root_ / "resources" / "Levels" / "3.json");
  EXPECT_EQ(app::LevelFlow::NextStage(), 3);
  // The replay request takes precedence over the opened level: 2 is returned although 3 is
  // available.
  game::Configuration::instance->autoPopup = 2;  // a popup asked to replay level 2
  EXPECT_EQ(app::LevelFlow::NextStage(), 2);
}

}  // namespace
