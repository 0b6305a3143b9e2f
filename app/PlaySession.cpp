#include "app/PlaySession.h"

namespace app {

std::variant<std::unique_ptr<game::HeadlessLevel>, game::LevelOpenError> OpenCommandLineLevel(
    const CommandLine& options) {
  if (options.level.has_value() == options.levelFile.has_value()) {
    return game::LevelOpenError{"play needs exactly one of --level N and --level-file PATH", 1};
  }
  game::LevelRequest request;
  request.level = options.level;
  if (options.levelFile) request.levelFile = *options.levelFile;
  request.stage = options.stage;
  request.seed = options.seed.value_or(0);
  if (options.dataDir) request.dataFolder = *options.dataDir;
  request.tunables.assign(options.tunableOverrides.begin(), options.tunableOverrides.end());
  return game::HeadlessLevel::Open(request);
}

}  // namespace app
