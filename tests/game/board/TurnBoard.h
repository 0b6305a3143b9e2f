#pragma once

// A level scene driven headlessly, frame by frame on the simulated clock, through the
// level session; touches can also be pressed through the pointer input like a player's.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/level/HeadlessLevel.h"
#include "game/pieces/Item.h"
#include "game/player/sound/SFXManager.h"

namespace game::testing {

class TurnBoard {
 public:
  // `fixture` is a file under tests/fixtures/levels/turn/ without ".json", or a path
  // ending in ".json". The turn loop is watched on its own: no idle hints, no reshuffle
  // of a board that was drawn without pairs on purpose.
  explicit TurnBoard(const std::string& fixture, unsigned long long seed = 1) {
    SFXManager::instance().ClearPlayed();
    LevelRequest request;
    request.levelFile = fixture.ends_with(".json")
                            ? fixture
                            : std::string(VANTARO_TEST_FIXTURES) + "/levels/turn/" + fixture + ".json";
    request.seed = seed;
    request.adjust = [](Configuration& config) { config.showHint = false; };
    auto opened = HeadlessLevel::Open(request);
    if (auto* error = std::get_if<LevelOpenError>(&opened)) {
      ADD_FAILURE() << "level " << request.levelFile->string() << " did not open: " << error->message;
      return;
    }
    level_ = std::move(std::get<std::unique_ptr<HeadlessLevel>>(opened));
  }

  TurnBoard(const TurnBoard&) = delete;
  TurnBoard& operator=(const TurnBoard&) = delete;

  [[nodiscard]] HeadlessLevel& level() const { return *level_; }
  [[nodiscard]] LevelSession& session() const { return level_->session(); }
  [[nodiscard]] itemGrid& board() const { return *itemGrid::instance; }
  [[nodiscard]] Configuration& config() const { return *level_->runtime().configuration; }
  [[nodiscard]] Item* At(int row, int column) const {
    Node* cell = board().GetNode(row, column);
    return cell != nullptr ? cell->item.get() : nullptr;
  }
  [[nodiscard]] ITEM_TYPE TypeAt(int row, int column) const {
    const Item* piece = At(row, column);
    return piece != nullptr ? piece->type : ITEM_TYPE::NONE;
  }

  void Step(int frames = 1) { level_->StepFrames(frames); }
  void RunFor(double seconds) { level_->RunFor(seconds); }

  [[nodiscard]] bool AcceptsTouch() const { return !session().TouchRefusal().has_value(); }

  // Steps until the board takes touches (at most 30 s of game time).
  void WaitForTouch() {
    const double limit = engine::Time::time() + 30.0;
    while (!AcceptsTouch() && engine::Time::time() < limit) Step();
    ASSERT_TRUE(AcceptsTouch()) << "the board never opened for a touch";
  }

  [[nodiscard]] engine::Vec2 ScreenPointOf(int row, int column) const {
    return session().CellScreenPoint(row, column).value_or(engine::Vec2{});
  }

  // A pointer press over the cell, processed in one frame (the release is queued for
  // the next frame).
  void Press(int row, int column) {
    const engine::Vec2 at = ScreenPointOf(row, column);
    engine::Input::InjectPointer({engine::PointerPhase::Press, at.x, at.y, 0});
    Step();
    engine::Input::InjectPointer({engine::PointerPhase::Release, at.x, at.y, 0});
  }

  // Waits for the board, touches the cell through the pointer and steps the release frame.
  void Touch(int row, int column) {
    WaitForTouch();
    Press(row, column);
    Step();
  }

  // Waits for the board and plays a typed touch through the session.
  MoveResult Play(int row, int column) {
    WaitForTouch();
    return session().Play(game::Touch{row, column});
  }

  [[nodiscard]] bool Settled() const { return session().Settled(); }

  // Steps until the board has stayed settled for one second (at most 60 s).
  void Settle() {
    if (!level_->Settle(1.0, 60.0)) ADD_FAILURE() << "the board did not settle";
  }

  [[nodiscard]] std::string Result() const { return std::string(LevelResultName(session().Outcome().result)); }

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
  std::unique_ptr<HeadlessLevel> level_;
};

}  // namespace game::testing
