#pragma once

// A level scene with its booster bar, played headlessly on the simulated clock; the
// bar's buttons are pressed through the pointer input like a player's.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/boosters/Booster.h"
#include "game/common/Configuration.h"
#include "game/level/HeadlessLevel.h"
#include "game/pieces/Item.h"
#include "game/player/save/CoreData.h"

namespace game::testing {

struct BoosterBoardOptions {
  std::string fixture = "pieces";  // under tests/fixtures/levels/boosters/, without ".json"
  int stage = 25;
  std::function<void(Configuration&)> adjust{};
  std::function<void(CoreData&)> player{};
  // The player has passed this level already, so its tutorial (which masks the board
  // on the booster levels) does not run.
  bool replayed = true;
};

class BoosterBoard {
 public:
  explicit BoosterBoard(BoosterBoardOptions options = {}) {
    LevelRequest request;
    request.levelFile = std::string(VANTARO_TEST_FIXTURES) + "/levels/boosters/" + options.fixture + ".json";
    request.stage = options.stage;
    request.seed = 3;
    request.adjust = [adjust = options.adjust](Configuration& config) {
      config.showHint = false;
      if (adjust) adjust(config);
    };
    request.adjustPlayer = [player = options.player, replayed = options.replayed, stage = options.stage](CoreData& data) {
      if (replayed) data.SaveOpendedLevel(stage + 1);
      if (player) player(data);
    };
    auto opened = HeadlessLevel::Open(request);
    if (auto* error = std::get_if<LevelOpenError>(&opened)) {
      ADD_FAILURE() << "level did not open: " << error->message;
      return;
    }
    level_ = std::move(std::get<std::unique_ptr<HeadlessLevel>>(opened));
  }

  [[nodiscard]] HeadlessLevel& level() const { return *level_; }
  [[nodiscard]] itemGrid& board() const { return *itemGrid::instance; }
  [[nodiscard]] Booster& bar() const { return *Booster::instance; }
  [[nodiscard]] CoreData& data() const { return *level_->runtime().coreData; }
  [[nodiscard]] Configuration& config() const { return *level_->runtime().configuration; }
  [[nodiscard]] Item* At(int row, int column) const {
    Node* cell = board().GetNode(row, column);
    return cell != nullptr ? cell->item.get() : nullptr;
  }

  void WaitForTouch() { ASSERT_TRUE(level_->WaitForTouch(30.0)) << "the board never opened for a touch"; }
  void RunFor(double seconds) { level_->RunFor(seconds); }
  void Settle() { ASSERT_TRUE(level_->Settle(1.0, 60.0)) << "the board did not settle"; }

  // Presses the button as a finger would once the board waits for the player, and
  // steps past the click; false when the button is hidden or cannot be pressed.
  bool Press(BOOSTER_TYPE type) {
    WaitForTouch();
    const auto point = bar().PressablePoint(type);
    if (!point) return false;
    engine::Input::InjectPointer({engine::PointerPhase::Press, point->x, point->y, 0});
    level_->StepFrames(1);
    engine::Input::InjectPointer({engine::PointerPhase::Release, point->x, point->y, 0});
    level_->RunFor(0.25);
    return true;
  }

  MoveResult Touch(int row, int column) {
    WaitForTouch();
    return level_->session().Play(game::Touch{row, column});
  }

 private:
  std::unique_ptr<HeadlessLevel> level_;
};

}  // namespace game::testing
