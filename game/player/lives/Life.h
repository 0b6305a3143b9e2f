#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/player/lives/LifeCountdown.h"

namespace engine {
class Text;
}

namespace game {

class Configuration;

// The map's life bar (on the scene object "LifeBar"): runs the refill countdown every
// frame, catches up after the app was away and shows the lives and the time to the next
// one. The lives are Configuration's; this component only drives them.
//
// The countdown advances by the unscaled frame time: it counts real minutes (the same
// ones that pass while the app is closed), so a paused or slowed game clock must not hold
// it back. Main thread only.
class Life : public engine::Component {
 public:
  static constexpr std::string_view ObjectName = "LifeBar";
  static constexpr std::string_view TemplatePath = "Prefabs/Map/LifeBar";

  Life() = default;

  // The labels the countdown's texts are shown in (either may be absent). Written after
  // every operation and every frame, and only when their text changed, so a steady bar
  // costs no text layout.
  engine::Ref<engine::Text> lifeText;
  engine::Ref<engine::Text> timerText;

  // The "LifeBar" object's Life, or nullptr when there is none.
  [[nodiscard]] static Life* FindLifeBar();

  [[nodiscard]] bool CheckRecoveryTime();
  void CalculateTimer(float duration);
  void AddLife(int count);
  // Spends `count` lives (a level is starting); negative counts spend nothing.
  void ReduceLife(int count);

  // The rules and the texts of the two labels (lifeText, timerText), refreshed by every
  // operation and every frame; null before Awake or when there is no Configuration.
  [[nodiscard]] LifeCountdown* Countdown() { return HasCountdown() ? countdown_.get() : nullptr; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void OnPauseChanged(bool paused);
  void ShowLabels();
  [[nodiscard]] bool HasCountdown();

  engine::Ref<Configuration> configuration_;
  std::unique_ptr<LifeCountdown> countdown_;
  engine::SubscriptionId pauseSubscription_ = 0;
};

}  // namespace game
