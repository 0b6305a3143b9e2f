/*
 * Chooses a level, points the stage loader at it and moves on to the level scene. Entering the
 * registered map scene creates a LevelFlow component whose Start does this, while StartLevelFlow
 * takes the same path directly. Both rely on the StageLoader singleton and give up without it.
 */
#include "app/LevelFlow.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/board/PlayScene.h"
#include "game/level/LevelScene.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"
#include "game/player/display/PopupTemplates.h"

namespace app {
namespace {

bool LevelShips(int stage) {
  return engine::Resources::LoadText(game::StageLoader::LevelResourcePath(stage)).text.has_value();
}

}  // namespace

int LevelFlow::NextStage() {
  game::Configuration* config = game::Configuration::instance;
  const int maxLevel = config != nullptr ? config->maxLevel : 100;
  int stage = game::CoreData::instance != nullptr ? game::CoreData::instance->GetOpendedLevel() : 1;
  if (config != nullptr && config->autoPopup > 0) stage = config->autoPopup;
  // The requested or opened level may lie outside the range: with a maximum of 100, 0 becomes 1
  // and 130 becomes 100. The walk down then stops at level 1 without testing it, leaving a missing
  // one to LoadLevel.
  stage = std::clamp(stage, 1, maxLevel);
  // Past the last level that ships, the player replays it.
  while (stage > 1 && !LevelShips(stage)) --stage;
  return stage;
}

bool LevelFlow::LoadNextLevel() {
  game::StageLoader* loader = game::StageLoader::instance;
  if (loader == nullptr) return false;
  loader->Stage = NextStage();
  // Cleared only after NextStage has read it, and even if the load then fails, so a replay request
  // counts once.
  if (game::Configuration::instance != nullptr) game::Configuration::instance->autoPopup = 0;
  if (!loader->LoadLevel()) {
    engine::log::Error("the level flow could not load level " + std::to_string(loader->Stage));
    return false;
  }
  return game::LoadLevelScene();
}

void LevelFlow::Start() { (void)LoadNextLevel(); }

void RegisterMapStandIn() {
  engine::SceneManager::Register(std::string(game::kMapSceneName),
                                 [] { engine::GameObject::Create("LevelFlow")->AddComponent<LevelFlow>(); });
}

bool StartLevelFlow() {
  if (game::StageLoader::instance == nullptr) return false;
  return LevelFlow::LoadNextLevel();
}

}  // namespace app
