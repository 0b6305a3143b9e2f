#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// A scene change behind a colour fade: an object "Transition" on the surviving overlay
// canvas "TransitionCanvas" (720 × 1280 reference, width and height matched equally)
// fades a full-screen "Background Layer" of the colour in over half the duration, shows
// the loading image "Prefabs/Map/Loading Image" on top, loads the scene by name, fades
// back out over the other half and destroys itself. Waits run on real time, so a paused
// game still changes scene. Main thread only.
class Transition : public engine::Component {
 public:
  static constexpr const char* kCanvasName = "TransitionCanvas";
  static constexpr const char* kLoadingImage = "Prefabs/Map/Loading Image";
  static constexpr int kSortingOrder = 32000;

  static inline engine::Ref<engine::GameObject> m_canvas;
  engine::Ref<engine::GameObject> m_overlay;

  // Starts the fade to `level` (a scene name). `duration` in seconds, at least 0.
  static void LoadLevel(std::string_view level, float duration, engine::Color color);

  // The running transition, if one is fading.
  [[nodiscard]] static Transition* Current();
  [[nodiscard]] const std::string& sceneName() const noexcept { return level_; }

 private:
  void Begin(std::string level, float duration, engine::Color color);
  engine::Routine Run();

  std::string level_;
  engine::Ref<engine::GameObject> loading_;
  float duration_ = 1.0f;
};

// A button's way to another scene: PerformTransition fades to `scene`.
class SceneTransition : public engine::Component {
 public:
  std::string scene = "<Insert scene name>";
  float duration = 1.0f;  // seconds
  engine::Color color = engine::Color::Black();

  void PerformTransition();
};

}  // namespace game
