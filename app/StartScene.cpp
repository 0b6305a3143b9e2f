#include "app/StartScene.h"

#include "app/OnlineChannel.h"
#include "app/ServerChannelStart.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/player/display/PopupTemplates.h"

namespace app {

void StartScene::Start() {
  if (SelectedOnlineChannel() == OnlineChannel::Server) {
    StartServerChannel([] { (void)engine::SceneManager::LoadScene(game::kMapSceneName); });
    return;
  }
  (void)engine::SceneManager::LoadScene(game::kMapSceneName);
}

void BuildStartScene() { engine::GameObject::Create("GameStart")->AddComponent<StartScene>(); }

}  // namespace app
