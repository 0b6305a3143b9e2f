#include "app/Scenes.h"

#include <string>

#include "app/DemoScene.h"
#include "engine/scene/SceneManager.h"

namespace app {

void RegisterScenes(const SceneServices& services) {
  engine::SceneManager::ClearRegistrations();
  engine::SceneManager::Register(std::string(kDemoSceneName), [services] { BuildDemoScene(services); });
}

std::string_view DefaultSceneName() { return kDemoSceneName; }

std::vector<std::string_view> SceneNames() { return {kDemoSceneName}; }

}  // namespace app
