#pragma once

#include <optional>

namespace game {

// Seconds the screen-fitting components wait after they start before acting once.
inline constexpr float kBoardFitDelaySeconds = 0.1f;

// The orthographic size (half the visible height, world units) that shows the loaded
// level's board with a 10 % margin on the current screen; nullopt without a level
// loader or with an empty screen.
[[nodiscard]] std::optional<float> FittedOrthographicSize();

}  // namespace game
