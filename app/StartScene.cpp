/*
 * Chooses what the start scene runs, by the selected online channel, and connects that channel to
 * the rest of the game. SetStartRuntime has to come before BuildStartScene for the runtime hook to
 * take effect.
 */
#include "app/StartScene.h"

#include <utility>

#include "app/OnlineChannel.h"
#include "app/ServerChannelStart.h"
#include "engine/scene/GameObject.h"
#include "game/direct/DirectSdkBootstrapFlow.h"
#include "game/direct/GameStart.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/map/MapScene.h"
#include "game/server/GoogleSdkBootstrapFlow.h"

namespace app {

namespace {

std::function<void()>& StartRuntime() {
  // Being local to the function, it is constructed on first use and starts out empty.
  static std::function<void()> ensure;
  return ensure;
}

}  // namespace

void SetStartRuntime(std::function<void()> ensureRuntime) { StartRuntime() = std::move(ensureRuntime); }

void BuildStartScene() {
  // Calling an empty std::function throws, hence the test.
  if (StartRuntime()) StartRuntime()();
  if (SelectedOnlineChannel() == OnlineChannel::Server) {
    BuildServerChannelStartScene();
    return;
  }
  engine::GameObject::Create("GameStart")->AddComponent<game::GameStart>();
}

void InstallOnlineChannel() {
  game::DirectSdkBootstrapFlow::InstallAsRuntimeChannel();
  game::DirectSdkBootstrapFlow::InstallPurchasesAndRedeem();
  // The direct flow is installed for both channels; the server's runtime channel goes in after it.
  if (SelectedOnlineChannel() == OnlineChannel::Server) InstallServerRuntimeChannel();
  game::MapOnlineEntries::Installed().signOut = [](game::MapOnlineEntries::SignOutDone done) {
    game::GoogleSdkRuntime::SignOut(std::move(done));
  };
}

void QuitOnlineChannel() {
  // Both flows are asked, whatever the selection, and one without a live instance is skipped.
  if (game::GoogleSdkBootstrapFlow* flow = game::GoogleSdkBootstrapFlow::instance) flow->OnApplicationQuit();
  if (game::DirectSdkBootstrapFlow* flow = game::DirectSdkBootstrapFlow::Current()) flow->OnApplicationQuit();
}

}  // namespace app
