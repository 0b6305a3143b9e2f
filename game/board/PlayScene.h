#pragma once

#include <string_view>

namespace game {

inline constexpr std::string_view kPlaySceneName = "Play";

// The board's part of the level scene "Play" (and the board templates it instantiates):
// the main camera with its CameraScaler, the grid camera with its GridCameraScaler, and
// the object "Board" carrying the itemGrid and its GridScaler. The level comes from
// StageLoader::instance, which must hold the loaded level when the scene starts. The
// whole scene, with the screens that listen to the board, is put together above the
// board (game/level).
void BuildBoardScene();

}  // namespace game
