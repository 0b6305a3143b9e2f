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
#include "game/board/PlayScene.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"
#include "game/player/display/PopupOpener.h"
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
    RegisterPlayScene();
    engine::SceneManager::LoadScene(kPlaySceneName);
    for (int frame = 0; frame < 5 && (board() == nullptr || board()->nodes.empty()); ++frame) engine->StepFrame();
    ASSERT_NE(board(), nullptr);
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

  [[nodiscard]] static bool AcceptsTouch() {
    const itemGrid& grid = *board();
    return grid.state == GAME_STATE::WAITING_USER_SWAP && !grid.lockSwap && grid.moveLeft > 0;
  }

  // Waits for the board to take a touch, then presses and releases on cell (i, j).
  // Returns whether a move was spent.
  bool Touch(int i, int j) {
    if (!StepUntil(AcceptsTouch)) return false;
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vec3 world = board()->transform()->TransformPoint(board()->NodeLocalPosition(i, j));
    const engine::Vec2 screen = camera->WorldToScreenPoint(world);
    const int before = board()->moveLeft;
    engine::Input::InjectPointer({engine::PointerPhase::Press, screen.x, screen.y, 0});
    engine->StepFrame();
    const bool taken = board()->moveLeft < before;
    engine::Input::InjectPointer({engine::PointerPhase::Release, screen.x, screen.y, 0});
    engine->StepFrame();
    return taken;
  }

  // The move's resolution has run out: nothing destroyed, falling or flying, input open
  // (the pending re-check stays alive during play).
  bool Settle() { return StepUntil(AcceptsTouch) && StepUntil([] {
    const itemGrid& grid = *board();
    return grid.destroyingItems == 0 && grid.droppingItems == 0 && grid.flyingItems == 0 && AcceptsTouch();
  }); }

  [[nodiscard]] static int Opened(const PopupOpener* opener) { return opener != nullptr ? opener->openCount() : 0; }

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
