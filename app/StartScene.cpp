#include "app/StartScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/player/display/PopupTemplates.h"

namespace app {

void StartScene::Start() { (void)engine::SceneManager::LoadScene(game::kMapSceneName); }

void BuildStartScene() { engine::GameObject::Create("GameStart")->AddComponent<StartScene>(); }

}  // namespace app
