#pragma once

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioDevice;
class GameObject;
}  // namespace engine

namespace app {

// Runs the demo scene: a touch on the ball punches its scale and plays a short tone; the
// back key (Escape) ends the run.
class DemoController : public engine::Component {
 public:
  // `audio` may be null (no sound); it must outlive the scene.
  DemoController(engine::GameObject* ball, engine::AudioDevice* audio);

  [[nodiscard]] int taps() const noexcept { return taps_; }

 protected:
  void Update() override;

 private:
  engine::Ref<engine::GameObject> ball_;
  engine::AudioDevice* audio_;
  engine::AudioClip tapSound_;
  int taps_ = 0;
};

}  // namespace app
