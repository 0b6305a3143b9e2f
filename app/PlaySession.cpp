#include "app/PlaySession.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StorageError.h"
#include "game/board/PlayScene.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"

namespace app {

namespace {

// Frames allowed for the scene load and the board's first Start; a board that is not
// built by then never will be.
constexpr int kFramesToBuildBoard = 10;

bool LoadLevel(game::StageLoader& loader, const CommandLine& options) {
  if (options.levelFile) {
    loader.Stage = options.stage.value_or(0);
    return loader.LoadLevelFile(*options.levelFile);
  }
  loader.Stage = *options.level;
  const bool loaded = loader.LoadLevel();
  if (options.stage) loader.Stage = *options.stage;
  return loaded;
}

}  // namespace

std::variant<std::unique_ptr<PlaySession>, PlayError> PlaySession::Open(const CommandLine& options) {
  if (options.level.has_value() == options.levelFile.has_value()) {
    return PlayError{"play needs exactly one of --level N and --level-file PATH", 1};
  }
  std::unique_ptr<PlaySession> session(new PlaySession());
  try {
    if (options.dataDir) {
      session->dataFolder_ = *options.dataDir;
    } else {
      session->dataFolder_ = engine::DataFolder::MakeTemporary("vantaro-play");
      session->removeDataFolder_ = true;
    }
    engine::DataFolder::SetCommandLineFolder(session->dataFolder_);
    engine::DataFolder::EnsureWritableFolder(session->dataFolder_);
  } catch (const std::exception& error) {
    return PlayError{error.what(), 1};
  }

  session->engine_ = std::make_unique<engine::Engine>();
  engine::Random::Seed(options.seed.value_or(0));
  try {
    session->runtime_ = CreatePlayRuntime(session->dataFolder_);
  } catch (const std::exception& error) {
    return PlayError{error.what(), 1};
  }
  for (const auto& [name, value] : options.tunableOverrides) {
    if (const auto error = session->runtime_.configuration->SetTunable(name, value)) {
      return PlayError{"--set " + name + "=" + value + ": " + *error, 1};
    }
  }

  game::StageLoader& loader = *session->runtime_.stageLoader;
  if (!LoadLevel(loader, options)) {
    const auto& error = loader.LastLoadError();
    return PlayError{error ? error->Message() : "the level could not be loaded", 2};
  }

  if (!engine::SceneManager::IsRegistered(game::kPlaySceneName)) game::RegisterPlayScene();
  engine::SceneManager::LoadScene(game::kPlaySceneName);
  for (int frame = 0; frame < kFramesToBuildBoard; ++frame) {
    session->engine_->StepFrame();
    const game::itemGrid* board = session->board();
    if (board != nullptr && !board->nodes.empty()) return session;
  }
  return PlayError{"the board of the level was not built", 1};
}

PlaySession::~PlaySession() {
  engine_.reset();
  runtime_.preferences.reset();
  engine::DataFolder::ClearCommandLineFolder();
  if (removeDataFolder_) {
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
  }
}

void PlaySession::StepFrames(int count) { engine_->StepFrames(count); }

game::itemGrid* PlaySession::board() const { return game::itemGrid::instance; }

int PlaySession::stage() const { return runtime_.stageLoader != nullptr ? runtime_.stageLoader->Stage : 0; }

}  // namespace app
