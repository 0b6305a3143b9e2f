/*
 * Ties a LifeCountdown to the component's lifecycle and to application pause events. Awake builds
 * it from the configuration's lives, Start starts it, Update feeds it frame time, and the public
 * calls are passed on to it. Without a Configuration countdown_ stays null and the methods that
 * use it return early, so callers need no check of their own.
 */
#include "game/player/Life.h"

#include "engine/core/ApplicationEvents.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/common/Configuration.h"

namespace game {

Life* Life::FindLifeBar() {
  engine::GameObject* bar = engine::GameObject::Find(ObjectName);
  return bar != nullptr ? bar->GetComponent<Life>() : nullptr;
}

void Life::Awake() {
  if (Configuration::instance == nullptr) {
    engine::log::Error("[Life] the life bar '" + name() + "' has no Configuration to read the lives from; it stays idle");
    SetEnabled(false);
    return;
  }
  countdown_ = std::make_unique<LifeCountdown>(Configuration::instance->Lives());
}

void Life::OnEnable() {
  if (!countdown_) return;
  // The handler captures this, so the subscription must end in OnDisable, before the object can go
  // away.
  pauseSubscription_ = engine::ApplicationEvents::pauseChanged().Subscribe(
      [this](const engine::ApplicationPauseChanged& change) { OnPauseChanged(change.paused); });
}

void Life::OnDisable() {
  if (pauseSubscription_ != 0) engine::ApplicationEvents::pauseChanged().Unsubscribe(pauseSubscription_);
  // Zero stands for no subscription; resetting it keeps a second disable from unsubscribing an old
  // id.
  pauseSubscription_ = 0;
}

void Life::Start() {
  if (!countdown_) return;
  countdown_->Start();
}

void Life::Update() {
  if (!countdown_) return;
  // Unscaled time keeps the countdown running when the game's time scale is zero.
  countdown_->Tick(engine::Time::unscaledDeltaTime());
}

bool Life::CheckRecoveryTime() {
  if (!countdown_) return false;
  return countdown_->CheckRecoveryTime();
}

void Life::CalculateTimer(float duration) {
  if (!countdown_) return;
  countdown_->CalculateTimer(duration);
}

void Life::AddLife(int count) {
  if (!countdown_) return;
  countdown_->AddLife(count);
}

void Life::ReduceLife(int count) {
  if (!countdown_) return;
  countdown_->ReduceLife(count);
}

void Life::OnPauseChanged(bool paused) {
  // Going into the background changes nothing; coming back reloads what was stored and
  // lets the next frame credit the time away.
  if (paused || !countdown_) return;
  countdown_->OnAppResumed();
}

}  // namespace game
