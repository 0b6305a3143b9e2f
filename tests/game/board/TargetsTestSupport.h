#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/board/Node.h"
#include "game/board/LevelSession.h"
#include "game/level/LevelScene.h"
#include "game/board/StageLoader.h"
#include "game/tutorial/Help.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"
#include "game/player/display/LevelPopups.h"
#include "game/player/sound/SFXManager.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game::testing {

// The Play scene over a level file of tests/fixtures/levels/targets/, with the persistent
// singletons of the app (shipped tunables, a save file in this test's folder), played frame
// by frame on the simulated clock. Touches go through the board's pointer input.
class TargetsTest : public testing_support::PlayerSceneTest {
 protected:
  void OpenLevel(const std::string& name, std::uint64_t seed = 1, int stage = 1) {
    input = std::make_unique<engine::InputFeed>();
    engine->SetInput(input.get());
    StartRuntime();
    SFXManager::instance().ClearPlayed();
    engine::Input::Reset();
    engine::Random::Seed(seed);
    loader = engine::GameObject::Create("StageLoader")->AddComponent<StageLoader>();
    loader->Stage = stage;
    ASSERT_TRUE(loader->LoadLevelFile(std::string(VANTARO_TEST_FIXTURES) + "/levels/targets/" + name + ".json"))
        << (loader->LastLoadError() ? loader->LastLoadError()->Message() : "");
    LoadLevelScene();
    for (int frame = 0; frame < 5 && (board() == nullptr || board()->nodes.empty()); ++frame) engine->StepFrame();
    ASSERT_NE(board(), nullptr);
    // The board is watched alone: a stage that has a tutorial would cover it with
    // overlays, so the tutorial goes before the board's level start asks for it.
    if (engine::GameObject* help = engine::GameObject::Find(Help::kObjectName)) engine::Destroy(help);
  }

  [[nodiscard]] static itemGrid* board() { return itemGrid::instance; }
  [[nodiscard]] static Item* ItemAt(int i, int j) {
    Node* node = board()->GetNode(i, j);
    return node != nullptr ? node->item.get() : nullptr;
  }

  // Steps frames until `done` holds; false when `seconds` of game time pass first.
  bool StepUntil(const std::function<bool()>& done, double seconds = 30.0) {
    const double limit = engine::Time::time() + seconds;
    while (!done()) {
      if (engine::Time::time() >= limit) return false;
      engine->StepFrame();
    }
    return true;
  }
  void StepSeconds(double seconds) {
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until) engine->StepFrame();
  }

  [[nodiscard]] static bool AcceptsTouch() { return !LevelSession{}.TouchRefusal().has_value(); }

  // Waits for the board to take a touch, then plays a touch on cell (i, j) through the
  // level session. Returns whether it was taken as a move.
  bool Touch(int i, int j) {
    if (!StepUntil(AcceptsTouch)) return false;
    return LevelSession{}.Play(game::Touch{i, j}).accepted();
  }

  // The move's resolution has run out: nothing destroyed, falling or flying, input open
  // (the pending re-check stays alive during play).
  bool Settle() { return StepUntil(AcceptsTouch) && StepUntil([] {
    const itemGrid& grid = *board();
    return grid.destroyingItems == 0 && grid.droppingItems == 0 && grid.flyingItems == 0 && AcceptsTouch();
  }); }

  // How many times the level scene opened the popup.
  [[nodiscard]] static int Opened(LevelPopup popup) {
    const LevelPopups* popups = LevelScenePopups();
    return popups != nullptr ? popups->OpenCount(popup) : 0;
  }

  void TearDown() override {
    if (engine) engine->SetInput(nullptr);
    testing_support::PlayerSceneTest::TearDown();
    input.reset();
  }

  engine::log::Capture quietLog;
  std::unique_ptr<engine::InputFeed> input;
  StageLoader* loader = nullptr;
};

}  // namespace game::testing
