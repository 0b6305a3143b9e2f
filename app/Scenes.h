#pragma once

#include <string_view>
#include <vector>

#include "app/SceneServices.h"

namespace app {

inline constexpr std::string_view kDemoSceneName = "Demo";

// Registers every scene of the game ("Start", "Menu", "Play", the engine demo "Demo" and
// the art "Gallery") with the SceneManager, replacing all earlier registrations (so a
// second run in one process gets fresh services).
void RegisterScenes(const SceneServices& services);

// The scene `vantaro` opens and `vantaro screenshot` pictures by default ("Start").
[[nodiscard]] std::string_view DefaultSceneName();

// Names accepted by --scene, in registration order.
[[nodiscard]] std::vector<std::string_view> SceneNames();

}  // namespace app
