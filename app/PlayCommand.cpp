#include "app/PlayCommand.h"

#include <nlohmann/json.hpp>

#include "app/BoardSnapshot.h"
#include "app/PlaySession.h"

namespace app {

namespace {

void Print(const nlohmann::ordered_json& object, bool compact, std::ostream& out) {
  out << (compact ? object.dump() : object.dump(2)) << '\n';
}

}  // namespace

int RunPlayCommand(const CommandLine& options, std::ostream& out) {
  auto opened = PlaySession::Open(options);
  if (auto* error = std::get_if<PlayError>(&opened)) {
    Print({{"error", error->message}}, options.json, out);
    return error->exitStatus;
  }
  const auto& session = std::get<std::unique_ptr<PlaySession>>(opened);
  Print(BoardSnapshotJson(*session->board(), session->stage()), options.json, out);
  return 0;
}

}  // namespace app
