#include "app/PlayCommand.h"

#include <nlohmann/json.hpp>

#include "app/BoardSnapshot.h"
#include "app/PlayActions.h"
#include "app/PlaySession.h"
#include "game/player/save/CoreData.h"

namespace app {

namespace {

// Messages echo arguments and paths, which may hold bytes that are not UTF-8: they are shown
// as replacement characters rather than making the report fail.
void Print(const nlohmann::ordered_json& object, bool compact, std::ostream& out) {
  constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;
  out << object.dump(compact ? -1 : 2, ' ', false, kReplace) << '\n';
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
  // Playing on would report a fresh player as if it were the one in the folder.
  if (const game::CoreData* data = game::CoreData::instance; data != nullptr && data->HasDamagedSave()) {
    Print({{"error", "the save file " + data->SaveFilePath().string() + " cannot be read; it is left as it is"}},
          options.json, out);
    return 1;
  }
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
