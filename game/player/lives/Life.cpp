#include "game/player/lives/Life.h"

#include "engine/core/ApplicationEvents.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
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
  configuration_ = Configuration::instance;
  countdown_ = std::make_unique<LifeCountdown>(Configuration::instance->Lives());
}

bool Life::HasCountdown() {
  // The countdown works on the Configuration's lives; when that object is gone (sign-out
  // clears the kept objects before the scenes reload), the bar goes idle with it.
  if (countdown_ && !configuration_) countdown_.reset();
  return countdown_ != nullptr;
}

void Life::OnEnable() {
  if (!HasCountdown()) return;
  pauseSubscription_ = engine::ApplicationEvents::pauseChanged().Subscribe(
      [this](const engine::ApplicationPauseChanged& change) { OnPauseChanged(change.paused); });
}

void Life::OnDisable() {
  if (pauseSubscription_ != 0) engine::ApplicationEvents::pauseChanged().Unsubscribe(pauseSubscription_);
  pauseSubscription_ = 0;
}

void Life::Start() {
  if (!HasCountdown()) return;
  countdown_->Start();
  ShowLabels();
}

void Life::Update() {
  if (!HasCountdown()) return;
  countdown_->Tick(engine::Time::unscaledDeltaTime());
  ShowLabels();
}

bool Life::CheckRecoveryTime() {
  if (!HasCountdown()) return false;
  const bool running = countdown_->CheckRecoveryTime();
  ShowLabels();
  return running;
}

void Life::CalculateTimer(float duration) {
  if (!HasCountdown()) return;
  countdown_->CalculateTimer(duration);
  ShowLabels();
}

void Life::AddLife(int count) {
  if (!HasCountdown()) return;
  countdown_->AddLife(count);
  ShowLabels();
}

void Life::ReduceLife(int count) {
  if (!HasCountdown()) return;
  countdown_->ReduceLife(count);
  ShowLabels();
}

void Life::OnPauseChanged(bool paused) {
  // Going into the background changes nothing; coming back reloads what was stored and
  // lets the next frame credit the time away.
  if (paused || !HasCountdown()) return;
  countdown_->OnAppResumed();
}

void Life::ShowLabels() {
  if (engine::Text* label = lifeText.get(); label != nullptr && label->text != countdown_->lifeText) {
    label->text = countdown_->lifeText;
  }
  if (engine::Text* label = timerText.get(); label != nullptr && label->text != countdown_->timerText) {
    label->text = countdown_->timerText;
  }
}

}  // namespace game
