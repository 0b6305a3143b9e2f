#include "app/PlayActions.h"

#include <cctype>
#include <charconv>

#include "app/PlaySession.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/player/display/PopupOpener.h"

namespace app {
namespace {

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || rest != end || text.empty()) return std::nullopt;
  return value;
}

bool Settled(const game::itemGrid& board) {
  const bool ended = LevelResult(board) != "playing";
  return board.destroyingItems == 0 && board.droppingItems == 0 && board.flyingItems == 0 && !board.lockSwap &&
         (board.state == game::GAME_STATE::WAITING_USER_SWAP || ended);
}

// Steps frames until `done` holds or the time limit passes; returns whether it held.
template <typename Done>
bool StepUntil(PlaySession& session, Done&& done) {
  const double limit = engine::Time::time() + kActionsTimeLimitSeconds;
  while (!done()) {
    if (engine::Time::time() >= limit) return false;
    session.StepFrames(1);
  }
  return true;
}

// Feeds injected pointer events to the session's frames while the actions play.
class AttachedInput {
 public:
  explicit AttachedInput(engine::Engine& engine) : engine_(engine) { engine_.SetInput(&feed_); }
  ~AttachedInput() { engine_.SetInput(nullptr); }
  AttachedInput(const AttachedInput&) = delete;
  AttachedInput& operator=(const AttachedInput&) = delete;

 private:
  engine::Engine& engine_;
  engine::InputFeed feed_;
};

// Touches the cell through the input path: the press is taken in the next frame, the
// release in the one after. Returns whether the board took it as a move.
bool TouchCell(PlaySession& session, int row, int column) {
  game::itemGrid* board = session.board();
  if (board == nullptr || engine::Camera::main() == nullptr) return false;
  const int movesBefore = board->moveLeft;
  engine::Input::InjectTap(CellScreenPoint(*board, row, column));
  session.StepFrames(1);
  const bool taken = session.board() != nullptr && session.board()->moveLeft < movesBefore;
  session.StepFrames(1);
  return taken;
}

}  // namespace

std::variant<std::vector<PlayAction>, std::string> ParseActions(std::string_view text) {
  std::vector<PlayAction> actions;
  std::size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view token = text.substr(at, end - at);
    const std::size_t comma = token.find(',');
    const auto row = comma == std::string_view::npos ? std::nullopt : ParseInt(token.substr(0, comma));
    const auto column = comma == std::string_view::npos ? std::nullopt : ParseInt(token.substr(comma + 1));
    if (!row || !column) {
      return "action " + std::to_string(actions.size() + 1) + " \"" + std::string(token) +
             "\" is not ROW,COLUMN (two decimal integers joined by a comma)";
    }
    actions.push_back({*row, *column});
    at = end;
  }
  return actions;
}

bool BoardAcceptsTouch(const game::itemGrid& board) {
  const bool swallowed = game::Configuration::instance != nullptr && game::Configuration::instance->touchIsSwallowed;
  return board.state == game::GAME_STATE::WAITING_USER_SWAP && !board.lockSwap && board.moveLeft > 0 && !swallowed;
}

std::string LevelResult(const game::itemGrid& board) {
  if (board.winPopup != nullptr && board.winPopup->openCount() > 0) return "won";
  if (board.losePopup != nullptr && board.losePopup->openCount() > 0) return "lost";
  return "playing";
}

PlayOutcome RunActions(PlaySession& session, const std::vector<PlayAction>& actions) {
  PlayOutcome outcome;
  const AttachedInput input(session.engine());
  for (const PlayAction& action : actions) {
    const bool ready = StepUntil(session, [&session] {
      const game::itemGrid* board = session.board();
      return board == nullptr || BoardAcceptsTouch(*board) || LevelResult(*board) != "playing";
    });
    game::itemGrid* board = session.board();
    if (!ready || board == nullptr || LevelResult(*board) != "playing") {
      ++outcome.rejected;
      continue;
    }
    if (!TouchCell(session, action.row, action.column)) ++outcome.rejected;
  }
  double settledSince = -1.0;
  StepUntil(session, [&session, &settledSince] {
    const game::itemGrid* board = session.board();
    if (board == nullptr) return true;
    if (!Settled(*board)) {
      settledSince = -1.0;
      return false;
    }
    if (settledSince < 0.0) settledSince = engine::Time::time();
    return engine::Time::time() - settledSince >= kSettledSeconds;
  });
  if (const game::itemGrid* board = session.board()) outcome.result = LevelResult(*board);
  return outcome;
}

engine::Vec2 CellScreenPoint(const game::itemGrid& board, int row, int column) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return {};
  // NodeLocalPosition caches the first cell's position, so it is not const.
  auto& grid = const_cast<game::itemGrid&>(board);
  return camera->WorldToScreenPoint(board.transform()->TransformPoint(grid.NodeLocalPosition(row, column)));
}

}  // namespace app
