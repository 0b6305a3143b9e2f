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
  auto opened = PlaySession::Open(options);
  if (auto* error = std::get_if<PlayError>(&opened)) {
    Print({{"error", error->message}}, options.json, out);
    return error->exitStatus;
  }
  const auto& session = std::get<std::unique_ptr<PlaySession>>(opened);
  PlayOutcome outcome;
  if (options.actions) outcome = RunActions(*session, actions);
  if (session->board() == nullptr) {
    Print({{"error", "the board scene was left while playing the actions"}}, options.json, out);
    return 1;
  }
  Print(BoardSnapshotJson(*session->board(), session->stage(), outcome), options.json, out);
  return 0;
}

}  // namespace app
