#include "app/StartScene.h"

#include "engine/scene/GameObject.h"
#include "game/direct/DirectSdkBootstrapFlow.h"
#include "game/direct/GameStart.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/map/MapScene.h"

namespace app {

void BuildStartScene() { engine::GameObject::Create("GameStart")->AddComponent<game::GameStart>(); }

void InstallOnlineChannel() {
  game::DirectSdkBootstrapFlow::InstallAsRuntimeChannel();
  game::MapOnlineEntries::Installed().signOut = [](game::MapOnlineEntries::SignOutDone done) {
    game::GoogleSdkRuntime::SignOut(std::move(done));
  };
}

void QuitOnlineChannel() {
  if (game::DirectSdkBootstrapFlow* flow = game::DirectSdkBootstrapFlow::Current()) flow->OnApplicationQuit();
}

}  // namespace app
