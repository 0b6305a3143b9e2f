#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view kPlaySceneName = "Play";

// Registers the board scene under "Play" (and the board templates it instantiates):
// the main camera with its CameraScaler, the grid camera with its GridCameraScaler,
// and the object "Board" carrying the itemGrid and its GridScaler. The level comes from
// StageLoader::instance, which must hold the loaded level when the scene starts.
// Registering twice is refused by the scene registry (std::logic_error).
void RegisterPlayScene();

// The scene builder itself, for callers that register scenes their own way.
void BuildPlayScene();

}  // namespace game
