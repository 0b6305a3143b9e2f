/*
 * Forwards every call to whatever board itemGrid::instance points at in that moment, so nothing is
 * cached between calls. A move passes the refusal checks here before it reaches the grid, while
 * the queries fall back to a fixed answer when there is no board.
 */
#include "game/board/LevelSession.h"

#include <variant>

#include "engine/input/PointerInterceptor.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/board/itemGrid.h"

namespace game {

itemGrid* LevelSession::board() const { return itemGrid::instance; }

// The visitor picks PlayTouch by the move's type, so each alternative of LevelMove needs an
// overload that accepts it.
MoveResult LevelSession::Play(const LevelMove& move) {
  return std::visit([this](const auto& typed) { return PlayTouch(typed); }, move);
}

MoveResult LevelSession::PlayTouch(const Touch& touch) {
  itemGrid* grid = board();
  if (grid == nullptr || grid->nodes.empty()) return MoveResult::Refused(MoveRefusal::BoardBusy);
  if (const auto refusal = grid->TouchRefusal()) return MoveResult::Refused(*refusal);
  const auto point = CellScreenPoint(touch.row, touch.column);
  // Without a main camera there is no point to test, so the UI check is skipped and the move goes
  // on to the board.
  if (point && engine::PointerInterceptor::AnyWants(*point)) return MoveResult::Refused(MoveRefusal::OverUi);
  return grid->ApplyTouch(touch);
}

std::optional<MoveRefusal> LevelSession::TouchRefusal() const {
  const itemGrid* grid = board();
  if (grid == nullptr || grid->nodes.empty()) return MoveRefusal::BoardBusy;
  return grid->TouchRefusal();
}

bool LevelSession::Settled() const {
  const itemGrid* grid = board();
  // No board counts as settled, so a caller waiting for rest is not held up.
  return grid == nullptr || grid->Settled();
}

LevelOutcome LevelSession::Outcome() const {
  const itemGrid* grid = board();
  return grid != nullptr ? grid->Outcome() : LevelOutcome{};
}

std::optional<engine::Vec2> LevelSession::CellScreenPoint(int row, int column) const {
  itemGrid* grid = board();
  const engine::Camera* camera = engine::Camera::main();
  if (grid == nullptr || camera == nullptr) return std::nullopt;
  return camera->WorldToScreenPoint(grid->transform()->TransformPoint(grid->NodeLocalPosition(row, column)));
}

}  // namespace game
