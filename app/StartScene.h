#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace app {

inline constexpr std::string_view kStartSceneName = "Start";

// The first scene. With the server channel selected it hands control to that channel's
// bootstrap, which enters the map ("Menu") when it releases the game. Signing in on the
// host channel belongs to that channel's start-up; until it exists the game goes straight
// on to the map.
class StartScene final : public engine::Component {
 protected:
  void Start() override;
};

void BuildStartScene();

}  // namespace app
