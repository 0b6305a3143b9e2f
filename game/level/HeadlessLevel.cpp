/*
 * Runs one level without a screen by setting up a data folder, preferences, input, engine and
 * level runtime, then loading the level and stepping frames until its board exists. Open is the
 * way in and returns either a ready level or an error; after that callers advance the simulated
 * clock and play moves through the session. The setup order matters, because later parts hold
 * pointers to earlier ones, and the destructor takes them down with that in mind.
 */
#include "game/level/HeadlessLevel.h"

#include <exception>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputFeed.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/time/Time.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"

namespace game {
namespace {

// Frames allowed for the scene load and the board's first Start; a board that is not
// built by then never will be.
constexpr int kFramesToBuildBoard = 10;

bool LoadRequestedLevel(StageLoader& loader, const LevelRequest& request) {
  if (request.levelFile) {
    loader.Stage = request.stage.value_or(0);
    return loader.LoadLevelFile(request.levelFile->string());
  }
  // Stage holds the level number while LoadLevel runs and takes the requested stage only
  // afterwards: level 12 with stage 40 is loaded with Stage at 12 and then reports 40.
  loader.Stage = *request.level;
  const bool loaded = loader.LoadLevel();
  if (request.stage) loader.Stage = *request.stage;
  return loaded;
}

}  // namespace

std::variant<std::unique_ptr<HeadlessLevel>, LevelOpenError> HeadlessLevel::Open(const LevelRequest& request) {
  // Equal answers mean that both or neither were given. LoadRequestedLevel relies on this check
  // when it reads the level number without testing it.
  if (request.level.has_value() == request.levelFile.has_value()) {
    return LevelOpenError{"a level needs exactly one of a level number and a level file", 1};
  }
  std::unique_ptr<HeadlessLevel> level(new HeadlessLevel());
  // On an error the half-built level is destroyed on return, so the destructor has to cope with
  // members that were never set.
  if (auto error = level->Start(request)) return *std::move(error);
  return level;
}

// An empty result means success. The error carries 2 when the level itself fails to load and 1 for
// every other failure.
std::optional<LevelOpenError> HeadlessLevel::Start(const LevelRequest& request) {
  try {
    if (request.dataFolder) {
      dataFolder_ = *request.dataFolder;
    } else {
      dataFolder_ = engine::DataFolder::MakeTemporary("vantaro-level");
      // Set only for the folder made here, so the destructor never deletes one the caller
      // supplied.
      removeDataFolder_ = true;
    }
    engine::DataFolder::SetCommandLineFolder(dataFolder_);
    engine::DataFolder::EnsureWritableFolder(dataFolder_);
    preferences_ = std::make_unique<engine::Preferences>(dataFolder_ / engine::Preferences::kFileName);
  } catch (const std::exception& error) {
    return LevelOpenError{error.what(), 1};
  }

  input_ = std::make_unique<engine::InputFeed>();
  engine_ = std::make_unique<engine::Engine>();
  engine_->SetInput(input_.get());
  // Seeded before the runtime, the level and the board are built, so that draws made while
  // building them follow the requested seed too.
  engine::Random::Seed(request.seed);
  try {
    runtime_ = EnsureLevelRuntime(preferences_.get(), dataFolder_);
  } catch (const std::exception& error) {
    return LevelOpenError{error.what(), 1};
  }
  for (const auto& [name, value] : request.tunables) {
    if (const auto error = runtime_.configuration->SetTunable(name, value)) {
      return LevelOpenError{"--set " + name + "=" + value + ": " + *error, 1};
    }
  }
  // Runs after the named tunables, so it can override them, and before the level is loaded.
  if (request.adjust) request.adjust(*runtime_.configuration);
  if (request.adjustPlayer) {
    try {
      request.adjustPlayer(*runtime_.coreData);
    } catch (const std::exception& error) {
      return LevelOpenError{error.what(), 1};
    }
  }

  if (!LoadRequestedLevel(*runtime_.stageLoader, request)) {
    const auto& error = runtime_.stageLoader->LastLoadError();
    return LevelOpenError{error ? error->Message() : "the level could not be loaded", 2};
  }
  (void)LoadLevelScene();
  for (int frame = 0; frame < kFramesToBuildBoard; ++frame) {
    engine_->StepFrame();
    const itemGrid* board = session_.board();
    if (board != nullptr && !board->nodes.empty()) return std::nullopt;
  }
  return LevelOpenError{"the board of the level was not built", 1};
}

HeadlessLevel::~HeadlessLevel() {
  // The engine holds a plain pointer to the input feed, and the runtime was given one to the
  // preferences. The feed is therefore detached first, and the engine goes before both.
  if (engine_) engine_->SetInput(nullptr);
  engine_.reset();
  input_.reset();
  preferences_.reset();
  engine::DataFolder::ClearCommandLineFolder();
  if (removeDataFolder_) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
  }
}

int HeadlessLevel::stage() const { return runtime_.stageLoader != nullptr ? runtime_.stageLoader->Stage : 0; }

const LevelResultSaver* HeadlessLevel::saver() const { return LevelSceneSaver(); }

void HeadlessLevel::StepFrames(int count) { engine_->StepFrames(count); }

void HeadlessLevel::RunFor(double seconds) { engine_->RunFor(seconds); }

// Also true when the level has ended, so true alone does not promise that a touch will be taken.
// The limit is checked only while waiting: with 0 seconds a ready board still gives true.
bool HeadlessLevel::WaitForTouch(double seconds) {
  const double limit = engine::Time::time() + seconds;
  while (session_.TouchRefusal().has_value() && session_.Outcome().result == LevelResult::Playing) {
    if (engine::Time::time() >= limit) return false;
    engine_->StepFrame();
  }
  return true;
}

// The board must stay settled without a break. With settledSeconds at 0.5, a board first seen
// settled at 2.0 passes at the first check from 2.5 on, but an unsettled look at 2.3 starts the
// count again. The limit must be longer than settledSeconds, or the answer is always false.
bool HeadlessLevel::Settle(double settledSeconds, double seconds) {
  const double limit = engine::Time::time() + seconds;
  double since = -1.0;
  while (engine::Time::time() < limit) {
    if (!session_.Settled()) {
      since = -1.0;
    } else if (since < 0.0) {
      since = engine::Time::time();
    } else if (engine::Time::time() - since >= settledSeconds) {
      return true;
    }
    engine_->StepFrame();
  }
  return false;
}

MoveResult HeadlessLevel::Play(const LevelMove& move) {
  (void)WaitForTouch();
  // Played even if the wait timed out or the level ended; the session's own result then tells the
  // caller what became of the move.
  return session_.Play(move);
}

}  // namespace game
