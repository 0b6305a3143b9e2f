/*
 * Enabling readies the runtime and begins the bootstrap, whose callback leads to Enter; one flag
 * guards each step against repeats.
 */
#include "game/direct/GameStart.h"

#include "engine/scene/Ref.h"
#include "game/direct/DirectSdkBootstrapFlow.h"
#include "game/direct/VantaroProjectStartupAdapter.h"

namespace game {

GameStart::GameStart() : adapter(std::make_unique<VantaroProjectStartupAdapter>()) {}

void GameStart::OnEnable() {
  if (begun_) return;
  begun_ = true;
  adapter->InitializeProjectRuntime();
  // The callback may outlive this component; get() then gives null and nothing is entered.
  engine::Ref<GameStart> self(this);
  DirectSdkBootstrapFlow::EnsureInstance().BeginBootstrap([self] {
    if (GameStart* start = self.get()) start->Enter();
  });
}

void GameStart::Enter() {
  if (entered) return;
  entered = true;
  adapter->OnOnlineBootstrapCompleted();
  adapter->EnterProject();
}

}  // namespace game
