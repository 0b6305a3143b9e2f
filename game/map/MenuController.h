#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class SceneTransition;

// The title of the scene "Menu": shown over the map until the player presses play, or
// skipped at once when the preference "canvas" is 1 (set when a level's settings popup
// was closed). Main thread only.
class MenuController : public engine::Component {
 public:
  engine::GameObject* menuCanvas = nullptr;
  engine::GameObject* mapCanvas = nullptr;
  engine::GameObject* additionalCanvas = nullptr;

  // Hides the title and shows the map.
  void PlayButtonClick();

 protected:
  void Start() override;
};

// A title play button that leads to another scene.
class MenuScene : public engine::Component {
 public:
  SceneTransition* transition = nullptr;

  void PlayButtonClick();
};

}  // namespace game
