#include "app/LevelFlow.h"

#include <algorithm>

#include "app/PlayActions.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/board/PlayScene.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/player/CoreData.h"

namespace app {
namespace {

bool LevelShips(int stage) { return engine::Resources::LoadText(game::StageLoader::LevelResourcePath(stage)).text.has_value(); }

}  // namespace

int LevelFlow::NextStage() {
  const int maxLevel = game::Configuration::instance != nullptr ? game::Configuration::instance->maxLevel : 100;
  int stage = game::CoreData::instance != nullptr ? game::CoreData::instance->GetOpendedLevel() : 1;
  stage = std::clamp(stage, 1, maxLevel);
  // Past the last level that ships, the player replays it.
  while (stage > 1 && !LevelShips(stage)) --stage;
  return stage;
}

bool LevelFlow::LoadNextLevel() {
  game::StageLoader* loader = game::StageLoader::instance;
  if (loader == nullptr) return false;
  loader->Stage = NextStage();
  if (!loader->LoadLevel()) {
    engine::log::Error("the level flow could not load level " + std::to_string(loader->Stage));
    return false;
  }
  return engine::SceneManager::LoadScene(game::kPlaySceneName);
}

void LevelFlow::Start() { StartRoutine(WatchLevels(), "WatchLevels"); }

engine::Routine LevelFlow::WatchLevels() {
  for (;;) {
    co_await engine::WaitUntil([] {
      const game::itemGrid* board = game::itemGrid::instance;
      return board != nullptr && LevelResult(*board) != "playing";
    });
    co_await engine::WaitForSeconds(kResultSeconds);
    if (!LoadNextLevel()) co_return;
    // Let the scene load replace the finished board before watching again.
    co_await engine::WaitUntil([] { return !engine::SceneManager::IsLoadPending(); });
    co_await engine::NextFrame();
  }
}

bool StartLevelFlow() {
  if (game::StageLoader::instance == nullptr) {
    engine::GameObject::Create("StageLoader")->AddComponent<game::StageLoader>();
  }
  auto* flow = engine::GameObject::Create("LevelFlow");
  engine::DontDestroyOnLoad(flow);
  flow->AddComponent<LevelFlow>();
  return LevelFlow::LoadNextLevel();
}

}  // namespace app
