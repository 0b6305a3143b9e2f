/*
 * Turns a won level into one write of the player data followed by two cloud save requests. The
 * board delivers events only between OnEnable and OnDisable, which add and remove this object as a
 * presenter. OnLevelEvent drops everything but a won LevelEnded, and Save records the outcome in
 * saved_ and lastError_.
 */
#include "game/player/save/LevelResultSaver.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/common/Configuration.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/save/CoreData.h"

namespace game {
namespace {

// Missing configuration or a star count outside 1 to 3 gives 0, so the level result is still
// saved, just without bonus coins.
int StarBonus(int stars) {
  const Configuration* config = Configuration::instance;
  if (config == nullptr) return 0;
  switch (stars) {
    case 1: return config->bonus1Star;
    case 2: return config->bonus2Star;
    case 3: return config->bonus3Star;
    default: return 0;
  }
}

}  // namespace

void LevelResultSaver::OnEnable() { AddBoardPresenter(this); }

void LevelResultSaver::OnDisable() { RemoveBoardPresenter(this); }

void LevelResultSaver::OnLevelEvent(const LevelEvent& event) {
  const auto* ended = std::get_if<LevelEnded>(&event);
  if (ended != nullptr && ended->outcome.result == LevelResult::Won) Save(ended->outcome);
}

void LevelResultSaver::Save(const LevelOutcome& outcome) {
  const std::string level = "Level " + std::to_string(outcome.stage);
  CoreData* data = CoreData::instance;
  if (data == nullptr) {
    lastError_ = level + " result not saved: no player data";
    engine::log::Error(*lastError_);
    return;
  }
  const int maxLevel = Configuration::instance != nullptr ? Configuration::instance->maxLevel : 0;
  try {
    data->SaveLevelResult(outcome.stage, outcome.score, outcome.stars, maxLevel, StarBonus(outcome.stars));
    // Set only once the write has returned; a later failure leaves it true and fills lastError_
    // instead.
    saved_ = true;
    lastError_.reset();
  } catch (const std::exception& error) {
    lastError_ = level + " result not saved: " + error.what();
    engine::log::Error(*lastError_);
  }
  GoogleSdkRuntime::SaveCloudSaveNow("level_completed");
  GoogleSdkRuntime::SaveCloudSaveNow("finish_reward_claimed");
}

}  // namespace game
