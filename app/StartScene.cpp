#include "app/StartScene.h"

#include "app/OnlineChannel.h"
#include "app/ServerChannelStart.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/server/GoogleSdkBootstrapFlow.h"
#include "game/map/MapScene.h"
#include "game/player/display/PopupTemplates.h"

#if VANTARO_START_THROUGH_HOST
#include "game/direct/DirectSdkBootstrapFlow.h"
#include "game/direct/GameStart.h"
#endif

namespace app {

void StartScene::Start() {
  if (SelectedOnlineChannel() == OnlineChannel::Server) {
    StartServerChannel([] { (void)engine::SceneManager::LoadScene(game::kMapSceneName); });
    return;
  }
  (void)engine::SceneManager::LoadScene(game::kMapSceneName);
}

void BuildStartScene() {
#if VANTARO_START_THROUGH_HOST
  if (SelectedOnlineChannel() != OnlineChannel::Server) {
    engine::GameObject::Create("GameStart")->AddComponent<game::GameStart>();
    return;
  }
#endif
  engine::GameObject::Create("GameStart")->AddComponent<StartScene>();
}

void InstallOnlineChannel() {
#if VANTARO_START_THROUGH_HOST
  game::DirectSdkBootstrapFlow::InstallAsRuntimeChannel();
#endif
  game::MapOnlineEntries::Installed().signOut = [](game::MapOnlineEntries::SignOutDone done) {
    game::GoogleSdkRuntime::SignOut(std::move(done));
  };
}

void QuitOnlineChannel() {
  if (game::GoogleSdkBootstrapFlow* flow = game::GoogleSdkBootstrapFlow::instance) flow->OnApplicationQuit();
#if VANTARO_START_THROUGH_HOST
  if (game::DirectSdkBootstrapFlow* flow = game::DirectSdkBootstrapFlow::Current()) flow->OnApplicationQuit();
#endif
}

}  // namespace app
