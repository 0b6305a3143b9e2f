/*
 * Fills the SceneManager with the app's scene builders and the game's own scenes and templates, so
 * that scenes can be loaded by name, then installs the online channel.
 */
#include "app/Scenes.h"

#include <string>

#include "app/DemoScene.h"
#include "app/GalleryScene.h"
#include "app/StartScene.h"
#include "engine/scene/SceneManager.h"
#include "game/board/PlayScene.h"
#include "game/level/LevelScene.h"
#include "game/map/MapScene.h"
#include "game/player/display/PlayerTemplates.h"
#include "game/player/display/PopupTemplates.h"

namespace app {

void RegisterScenes(const SceneServices& services) {
  engine::SceneManager::ClearRegistrations();
  engine::SceneManager::Register(std::string(kStartSceneName), &BuildStartScene);
  // `services` is captured by value because the caller's reference may be gone by the time the
  // builder runs.
  engine::SceneManager::Register(std::string(kDemoSceneName), [services] { BuildDemoScene(services); });
  engine::SceneManager::Register(std::string(kGallerySceneName), &BuildGalleryScene);
  game::RegisterLevelScene();
  game::RegisterPlayerTemplates();
  game::RegisterMapScene();
  InstallOnlineChannel();
}

std::string_view DefaultSceneName() { return kStartSceneName; }

std::vector<std::string_view> SceneNames() {
  return {kStartSceneName, game::kMapSceneName, game::kPlaySceneName, kDemoSceneName, kGallerySceneName};
}

}  // namespace app
