#include "app/Scenes.h"

#include <string>

#include "app/DemoScene.h"
#include "app/LevelFlow.h"
#include "engine/scene/SceneManager.h"
#include "game/board/PlayScene.h"
#include "game/level/LevelScene.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/display/PlayerTemplates.h"

namespace app {

void RegisterScenes(const SceneServices& services) {
  engine::SceneManager::ClearRegistrations();
  engine::SceneManager::Register(std::string(kDemoSceneName), [services] { BuildDemoScene(services); });
  game::RegisterLevelScene();
  game::RegisterPlayerTemplates();
  RegisterMapStandIn();
}

std::string_view DefaultSceneName() { return kDemoSceneName; }

std::vector<std::string_view> SceneNames() { return {kDemoSceneName, game::kPlaySceneName, game::kMapSceneName}; }

}  // namespace app
