#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DesktopJavaRuntime.h"
#include "app/GameShell.h"
#include "app/ScenarioHost.h"
#include "app/Scenes.h"
#include "app/StartScene.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/ApplicationEvents.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/LevelSession.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/level/BoardBot.h"
#include "game/map/UILevel.h"
#include "game/map/UI_Level.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/save/CoreData.h"

namespace {

namespace fs = std::filesystem;

// The real app headless: its scene registry and shell over a temporary data folder, the
// simulated clock, and pointer taps on the buttons the player would press.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = engine::DataFolder::MakeTemporary("vantaro-e2e");
    engine::Camera::SetScreenSize(720, 1280);
    StartApp();
  }
  void TearDown() override {
    StopApp();
    engine::SceneManager::ClearRegistrations();
    fs::remove_all(folder_);
  }

  void StartApp() {
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetInput(&input_);
    prefs_ = std::make_unique<engine::Preferences>(folder_ / "preferences.json");
    app::InstallDesktopJavaRuntime(folder_);
    host_ = app::MakeDesktopScenarioHost();
    app::RegisterScenes({&audio_});
    shell_ = std::make_unique<app::GameShell>(prefs_.get(), folder_);
  }
  void StopApp() {
    EXPECT_TRUE(app::SettleDesktopHost(*engine_)) << "the host finishes what the quit asked of it";
    shell_.reset();
    host_.reset();
    app::UninstallDesktopJavaRuntime();
    engine_.reset();
    prefs_.reset();
  }

  // Taps the centre of the active object at `path` ("Root/Child/...").
  void Tap(const std::string& path) {
    const auto slash = path.find('/');
    engine::GameObject* object = engine::GameObject::Find(path.substr(0, slash));
    ASSERT_NE(object, nullptr) << path;
    if (slash != std::string::npos) {
      engine::Transform* found = object->transform()->Find(path.substr(slash + 1));
      ASSERT_NE(found, nullptr) << path;
      object = found->gameObject();
    }
    const engine::PixelRect rect = engine::RectTransform::Of(object)->ScreenRect();
    engine::Input::InjectTap({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
    engine_->RunFor(0.3);
  }

  // Frames of the simulated clock, each followed by the host finishing what it was asked.
  void RunWithHost(double seconds) {
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) {
      engine_->StepFrame();
      ASSERT_TRUE(host_->WaitUntilIdle(5.0)) << "the host stand-in hung";
    }
  }

  // The host's step: answers its sign-in or terms screen, then lets the game react.
  void HostDoes(const std::string& action, const nlohmann::json& step = nlohmann::json::object()) {
    RunWithHost(0.2);
    const auto refused = host_->Act(action, step);
    ASSERT_FALSE(refused.has_value()) << action << ": " << *refused;
    RunWithHost(0.5);
  }

  // The first start: "Start" waits for the host, whose own screens sign the player in and
  // take the terms; only then does the game enter the map.
  void SignInThroughTheHost() {
    ASSERT_TRUE(shell_->Start(app::kStartSceneName));
    HostDoes("choose-account", {{"account", "desktop-player-1"}});
    EXPECT_NE(engine::SceneManager::ActiveSceneName(), game::kMapSceneName) << "the terms are not accepted yet";
    HostDoes("accept-terms");
    // The cloud load and the host's ready come from its own threads; a loaded machine may
    // need more frames than an idle one, so the wait is for the scene, bounded.
    for (int frame = 0; frame < 600 && engine::SceneManager::ActiveSceneName() != game::kMapSceneName; ++frame) {
      RunWithHost(1.0 / 60.0);
    }
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), game::kMapSceneName);
    RunWithHost(1.0);
  }

  // Plays the loaded level with the shared bot until it ends; false when it did not.
  bool PlayLevelToTheEnd(double limitSeconds) {
    const double limit = engine::Time::time() + limitSeconds;
    game::LevelSession session;
    while (session.Outcome().result == game::LevelResult::Playing && engine::Time::time() < limit) {
      engine_->RunFor(0.1);
      game::itemGrid* board = session.board();
      int row = 0;
      int column = 0;
      if (board == nullptr || session.TouchRefusal().has_value() || !game::bot::ChooseTouch(*board, row, column)) {
        continue;
      }
      (void)session.Play(game::Touch{row, column});
    }
    return session.Outcome().result != game::LevelResult::Playing;
  }

  fs::path folder_;
  engine::SilentAudioDevice audio_;
  engine::InputFeed input_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Preferences> prefs_;
  std::unique_ptr<app::GameShell> shell_;
  std::unique_ptr<app::ScenarioHost> host_;
};

TEST_F(EndToEndTest, FromSignInThroughTheHostThroughAWonLevelBackToTheMapAndAcrossARestart) {
  game::Configuration& config = *game::Configuration::instance;
  // The extra-moves booster unlocks on level 1 here; the player owns one from the start.
  ASSERT_FALSE(config.SetTunable("beginFiveMovesLevel", "1").has_value());
  const int lives = config.life;

  SignInThroughTheHost();
  if (::testing::Test::HasFatalFailure()) return;
  Tap("Canvas Title/PlayButton");
  Tap("Level 1");
  game::UI_Level* dialog = game::UI_Level::Find();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->levelText->text, "Level 1");
  Tap("LevelPopup(Clone)/Booster1");
  EXPECT_TRUE(config.beginFiveMoves) << "the owned start booster is selected";

  const int fiveMovesOwned = game::CoreData::instance->GetBeginFiveMoves();
  ASSERT_GE(fiveMovesOwned, 1);
  Tap("LevelPopup(Clone)/PlayButton");
  EXPECT_EQ(config.life, lives - 1);
  engine_->RunFor(1.5);
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "Play");
  EXPECT_EQ(game::StageLoader::instance->Stage, 1);
  ASSERT_NE(game::itemGrid::instance, nullptr);
  EXPECT_EQ(game::itemGrid::instance->moveLeft, game::StageLoader::instance->moves + config.plusMoves)
      << "the start booster's moves are there before the first move";
  EXPECT_EQ(game::CoreData::instance->GetBeginFiveMoves(), fiveMovesOwned - 1) << "spent as the level started";

  ASSERT_TRUE(PlayLevelToTheEnd(300.0));
  ASSERT_EQ(game::LevelSession{}.Outcome().result, game::LevelResult::Won);
  engine_->RunFor(12.0);  // the win popup and its stars
  Tap("WinPopup(Clone)/Continue");
  engine_->RunFor(2.5);   // the fade, the map, its level dialog opening by itself
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), game::kMapSceneName);
  EXPECT_FALSE(engine::GameObject::Find("Canvas Title")) << "back from a level the map shows at once";
  auto* second = engine::GameObject::Find("Level 2")->GetComponent<game::UILevel>();
  EXPECT_EQ(second->status, game::MAP_LEVEL_STATUS::CURRENT);
  ASSERT_NE(game::UI_Level::Find(), nullptr);
  EXPECT_EQ(game::UI_Level::Find()->levelText->text, "Level 2");
  // The win gave the spent life back in memory only; the store still holds the spend.
  EXPECT_EQ(config.life, lives);
  EXPECT_EQ(prefs_->GetInt(game::Configuration::stringLife, -1), lives - 1);
  const int stars = game::CoreData::instance->GetLevelStar(1);
  const int coins = game::CoreData::instance->GetPlayerCoin();
  EXPECT_GE(stars, 1);

  shell_->Quit();
  StopApp();
  StartApp();
  EXPECT_EQ(game::CoreData::instance->GetOpendedLevel(), 2);
  EXPECT_EQ(game::CoreData::instance->GetLevelStar(1), stars);
  EXPECT_EQ(game::CoreData::instance->GetPlayerCoin(), coins);
  EXPECT_EQ(game::CoreData::instance->GetBeginFiveMoves(), fiveMovesOwned - 1);
  EXPECT_EQ(game::Configuration::instance->life, lives) << "quitting saved the lives";
}

TEST_F(EndToEndTest, GoingIntoTheBackgroundSavesTheLives) {
  game::Configuration::instance->life = 3;
  engine::ApplicationEvents::SetPaused(true);
  engine::ApplicationEvents::SetPaused(false);
  EXPECT_EQ(prefs_->GetInt(game::Configuration::stringLife, -1), 3);
}

}  // namespace
