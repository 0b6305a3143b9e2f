#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "game/board/Effects.h"

namespace game {

// Saves a won level when the board says it ended (LevelEnded): its statistics, the next
// level opened and the star bonus coins in one write of the player data, then tells the
// cloud layer "level_completed" and "finish_reward_claimed", in that order. Listens while
// enabled. A failed write is logged and kept as `lastError` for the caller to report.
class LevelResultSaver : public engine::Component, public BoardPresenter {
 public:
  void OnLevelEvent(const LevelEvent& event) override;

  // Whether a result was written in this scene, and why the last write failed.
  [[nodiscard]] bool saved() const noexcept { return saved_; }
  [[nodiscard]] const std::optional<std::string>& lastError() const noexcept { return lastError_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Save(const LevelOutcome& outcome);

  bool saved_ = false;
  std::optional<std::string> lastError_;
};

}  // namespace game
