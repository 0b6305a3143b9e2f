#include "app/PlayCommand.h"

#include <nlohmann/json.hpp>

#include "app/BoardSnapshot.h"
#include "app/PlayActions.h"
#include "app/PlaySession.h"

namespace app {

namespace {

void Print(const nlohmann::ordered_json& object, bool compact, std::ostream& out) {
  out << (compact ? object.dump() : object.dump(2)) << '\n';
}

}  // namespace

int RunPlayCommand(const CommandLine& options, std::ostream& out) {
  std::vector<PlayAction> actions;
  if (options.actions) {
    auto parsed = ParseActions(*options.actions);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      Print({{"error", "--actions: " + *error}}, options.json, out);
      return 1;
    }
    actions = std::move(std::get<std::vector<PlayAction>>(parsed));
  }
  auto opened = OpenCommandLineLevel(options);
  if (auto* error = std::get_if<game::LevelOpenError>(&opened)) {
    Print({{"error", error->message}}, options.json, out);
    return error->exitStatus;
  }
  game::HeadlessLevel& level = *std::get<std::unique_ptr<game::HeadlessLevel>>(opened);
  PlayOutcome outcome;
  if (options.actions) outcome = RunActions(level, actions);
  const game::itemGrid* board = level.session().board();
  if (board == nullptr) {
    Print({{"error", "the board scene was left while playing the actions"}}, options.json, out);
    return 1;
  }
  Print(BoardSnapshotJson(*board, level.stage(), outcome), options.json, out);
  // A result that could not be saved is a failure of the command, said in the JSON too.
  return outcome.saveError ? 1 : 0;
}

}  // namespace app
