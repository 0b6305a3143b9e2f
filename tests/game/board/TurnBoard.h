#pragma once

#include <filesystem>

// A level scene driven headlessly, frame by frame on the simulated clock, with touches
// injected through the pointer input like a player's.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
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
#include "game/common/Configuration.h"
#include "game/player/save/PersistentRuntime.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "game/pieces/Item.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/sound/SFXManager.h"

namespace game::testing {

class TurnBoard {
 public:
  // `fixture` is a file under tests/fixtures/levels/turn/ without ".json", or a path
  // ending in ".json".
  explicit TurnBoard(const std::string& fixture, unsigned long long seed = 1) {
    engine_ = std::make_unique<engine::Engine>();
    input_ = std::make_unique<engine::InputFeed>();
    engine_->SetInput(input_.get());
    engine::Random::Seed(seed);
    SFXManager::instance().ClearPlayed();
    // A private data folder per board: its preference store and save file never leak
    // into another test.
    dataFolder_ = engine::DataFolder::MakeTemporary("vantaro-turn");
    preferences_ = std::make_unique<engine::Preferences>(dataFolder_ / engine::Preferences::kFileName);
    try {
      configuration_ = PersistentRuntime::CreateOnce(*preferences_, dataFolder_).configuration;
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the persistent runtime did not start: " << error.what();
    }
    // The turn loop is watched on its own: no idle hints, no reshuffle of a board that
    // was drawn without pairs on purpose.
    if (configuration_ != nullptr) configuration_->showHint = false;
    loader_ = engine::GameObject::Create("StageLoader")->AddComponent<StageLoader>();
    const std::string path = fixture.ends_with(".json")
                                 ? fixture
                                 : std::string(VANTARO_TEST_FIXTURES) + "/levels/turn/" + fixture + ".json";
    if (!loader_->LoadLevelFile(path)) ADD_FAILURE() << "level " << path << " did not load";
    if (!engine::SceneManager::IsRegistered(kPlaySceneName)) RegisterPlayScene();
    engine::SceneManager::LoadScene(kPlaySceneName);
    for (int frame = 0; frame < 10 && (itemGrid::instance == nullptr || itemGrid::instance->nodes.empty()); ++frame) {
      Step();
    }
    if (itemGrid::instance == nullptr) ADD_FAILURE() << "no board was built";
  }

  ~TurnBoard() {
    engine_->SetInput(nullptr);
    engine_.reset();
    input_.reset();
    preferences_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
  }

  TurnBoard(const TurnBoard&) = delete;
  TurnBoard& operator=(const TurnBoard&) = delete;

  [[nodiscard]] itemGrid& board() const { return *itemGrid::instance; }
  [[nodiscard]] Configuration& config() const { return *configuration_; }
  [[nodiscard]] Item* At(int row, int column) const {
    Node* cell = board().GetNode(row, column);
    return cell != nullptr ? cell->item.get() : nullptr;
  }
  [[nodiscard]] ITEM_TYPE TypeAt(int row, int column) const {
    const Item* piece = At(row, column);
    return piece != nullptr ? piece->type : ITEM_TYPE::NONE;
  }

  void Step(int frames = 1) { engine_->StepFrames(frames); }
  void RunFor(double seconds) { engine_->RunFor(seconds); }

  [[nodiscard]] bool AcceptsTouch() const {
    const itemGrid& b = board();
    return b.state == GAME_STATE::WAITING_USER_SWAP && !b.lockSwap && b.moveLeft > 0 && !config().touchIsSwallowed;
  }

  // Steps until the board takes touches (at most 30 s of game time).
  void WaitForTouch() {
    const double limit = engine::Time::time() + 30.0;
    while (!AcceptsTouch() && engine::Time::time() < limit) Step();
    ASSERT_TRUE(AcceptsTouch()) << "the board never opened for a touch";
  }

  [[nodiscard]] engine::Vec2 ScreenPointOf(int row, int column) const {
    const engine::Vec3 world = board().transform()->TransformPoint(board().NodeLocalPosition(row, column));
    return engine::Camera::main()->WorldToScreenPoint(world);
  }

  // A pointer press over the cell, processed in one frame (the release is queued for
  // the next frame).
  void Press(int row, int column) {
    const engine::Vec2 at = ScreenPointOf(row, column);
    engine::Input::InjectPointer({engine::PointerPhase::Press, at.x, at.y, 0});
    Step();
    engine::Input::InjectPointer({engine::PointerPhase::Release, at.x, at.y, 0});
  }

  // Waits for the board, touches the cell and steps the release frame.
  void Touch(int row, int column) {
    WaitForTouch();
    Press(row, column);
    Step();
  }

  [[nodiscard]] bool Settled() const {
    const itemGrid& b = board();
    return b.destroyingItems == 0 && b.droppingItems == 0 && b.flyingItems == 0 && !b.lockSwap &&
           (b.state == GAME_STATE::WAITING_USER_SWAP || Result() != "playing");
  }

  // Steps until the board has stayed settled for one second (at most 60 s).
  void Settle() {
    const double limit = engine::Time::time() + 60.0;
    double since = -1.0;
    while (engine::Time::time() < limit) {
      if (!Settled()) {
        since = -1.0;
      } else if (since < 0.0) {
        since = engine::Time::time();
      } else if (engine::Time::time() - since >= 1.0) {
        return;
      }
      Step();
    }
    ADD_FAILURE() << "the board did not settle";
  }

  [[nodiscard]] std::string Result() const {
    const itemGrid& b = board();
    if (b.winPopup != nullptr && b.winPopup->openCount() > 0) return "won";
    if (b.losePopup != nullptr && b.losePopup->openCount() > 0) return "lost";
    return "playing";
  }

  // Every node.item / item.node pair agrees, every piece sits in a cell that can hold
  // one, and no piece of the board is outside a cell.
  void ExpectConsistent() const {
    const itemGrid& b = board();
    for (const Node* node : b.nodes) {
      const Item* piece = node->item.get();
      if (piece == nullptr) continue;
      EXPECT_EQ(piece->node.get(), node) << "cell " << node->i << "," << node->j;
      EXPECT_TRUE(node->CanStoreItem()) << "piece in cell " << node->i << "," << node->j;
    }
    for (const Item* piece : b.gameObject()->GetComponentsInChildren<Item>()) {
      ASSERT_NE(piece->node.get(), nullptr) << "a piece without a cell";
      EXPECT_EQ(piece->node->item.get(), piece) << "cell " << piece->node->i << "," << piece->node->j;
    }
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::InputFeed> input_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<engine::Preferences> preferences_;  // outlives the engine and its Configuration
  Configuration* configuration_ = nullptr;
  StageLoader* loader_ = nullptr;
};

}  // namespace game::testing
