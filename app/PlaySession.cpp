/*
 * Turns the command line's options into a LevelRequest and opens it. The options are checked
 * first, so a bad one comes back as a LevelOpenError with exit status 1 before a level is opened.
 * Start boosters and grants travel in the request as callbacks, which are handed the configuration
 * and the player data to change.
 */
#include "app/PlaySession.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/PlayerGrants.h"
#include "game/common/Configuration.h"
#include "game/map/MapTemplates.h"
#include "game/player/save/CoreData.h"

namespace app {
namespace {

bool Chosen(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Sets the granted counts and saves the player data once.
void ApplyGrants(game::CoreData& data, const std::vector<Grant>& grants) {
  // Without grants the save is neither checked nor written here.
  if (grants.empty()) return;
  // Writing over a save that could not be read would lose the player's progress.
  if (data.HasDamagedSave()) {
    throw std::runtime_error("the save file " + data.SaveFilePath().string() + " cannot be read; it is left as it is");
  }
  game::CoreData::ResourceVector values = data.ResourceValues();
  const auto& keys = GrantKeys();
  for (const Grant& grant : grants) {
    // ParseGrant lets through only keys from GrantKeys, so the search finds one, and its position
    // is the index into the resource values: "row_breaker", third in the list, sets values[2]. A
    // key granted twice keeps the later count.
    const auto at = std::find(keys.begin(), keys.end(), grant.key);
    values[static_cast<std::size_t>(at - keys.begin())] = grant.count;
  }
  data.SetResourceValues(values);
  data.PersistGameData();
}

}  // namespace

std::variant<std::unique_ptr<game::HeadlessLevel>, game::LevelOpenError> OpenCommandLineLevel(
    const CommandLine& options) {
  // Equal answers mean that both options were given or neither was.
  if (options.level.has_value() == options.levelFile.has_value()) {
    return game::LevelOpenError{"play needs exactly one of --level N and --level-file PATH", 1};
  }
  std::vector<std::string> boosters;
  if (options.startBoosters) {
    auto parsed = ParseStartBoosters(*options.startBoosters);
    if (auto* error = std::get_if<std::string>(&parsed)) return game::LevelOpenError{*error, 1};
    boosters = std::move(std::get<std::vector<std::string>>(parsed));
  }
  std::vector<Grant> grants;
  for (const std::string& text : options.grants) {
    auto parsed = ParseGrant(text);
    if (auto* error = std::get_if<std::string>(&parsed)) return game::LevelOpenError{*error, 1};
    grants.push_back(std::get<Grant>(parsed));
  }
  game::LevelRequest request;
  request.level = options.level;
  if (options.levelFile) request.levelFile = *options.levelFile;
  request.stage = options.stage;
  request.seed = options.seed.value_or(0);
  if (options.dataDir) request.dataFolder = *options.dataDir;
  request.tunables.assign(options.tunableOverrides.begin(), options.tunableOverrides.end());
  // The start boosters as the level dialog chooses them.
  request.adjust = [boosters](game::Configuration& config) {
    config.beginFiveMoves = Chosen(boosters, "five");
    config.beginRainbow = Chosen(boosters, "rainbow");
    config.beginBombBreaker = Chosen(boosters, "bomb");
  };
  // The grants are captured by value, so the callback does not depend on this function's locals.
  request.adjustPlayer = [grants](game::CoreData& data) { ApplyGrants(data, grants); };
  // A press on a booster none of which is owned opens its real purchase dialog.
  game::RegisterMapTemplates();
  return game::HeadlessLevel::Open(request);
}

}  // namespace app
