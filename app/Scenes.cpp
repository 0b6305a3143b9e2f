#include "app/Scenes.h"

#include <string>

#include "app/DemoScene.h"
#include "engine/scene/SceneManager.h"
#include "game/board/PlayScene.h"
#include "game/player/PlayerTemplates.h"

namespace app {

void RegisterScenes(const SceneServices& services) {
  engine::SceneManager::ClearRegistrations();
  engine::SceneManager::Register(std::string(kDemoSceneName), [services] { BuildDemoScene(services); });
  game::RegisterPlayScene();
  game::RegisterPlayerTemplates();
}

std::string_view DefaultSceneName() { return kDemoSceneName; }

std::vector<std::string_view> SceneNames() { return {kDemoSceneName, game::kPlaySceneName}; }

}  // namespace app
