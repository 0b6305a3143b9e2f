#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace app {

inline constexpr std::string_view kStartSceneName = "Start";

// The first scene. Signing in and the legal documents belong to the host channel's
// start-up; until it exists the game goes straight on to the map ("Menu").
class StartScene final : public engine::Component {
 protected:
  void Start() override;
};

void BuildStartScene();

}  // namespace app
