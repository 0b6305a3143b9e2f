#include "game/board/BoardFit.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"

namespace game {

std::optional<float> FittedOrthographicSize() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr || engine::Camera::screenWidth() <= 0 || engine::Camera::screenHeight() <= 0) {
    return std::nullopt;
  }
  const float aspect =
      static_cast<float>(engine::Camera::screenWidth()) / static_cast<float>(engine::Camera::screenHeight());
  const float halfHeight = static_cast<float>(loader->row) * itemGrid::NodeSize * 0.5f;
  const float halfWidth = static_cast<float>(loader->column) * itemGrid::NodeSize * 0.5f;
  return 1.1f * std::max(halfHeight, halfWidth / aspect);
}

}  // namespace game
