#include "game/board/GridScaler.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/routine/Wait.h"
#include "engine/scene/Transform.h"
#include "game/board/BoardFit.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"

namespace game {

void GridScaler::Start() { StartRoutine(ScaleAfterDelay(), "ScaleGrid"); }

engine::Routine GridScaler::ScaleAfterDelay() {
  co_await engine::WaitForSeconds(kBoardFitDelaySeconds);
  ScaleGrid();
}

void GridScaler::ScaleGrid() {
  const StageLoader* loader = StageLoader::instance;
  const engine::Camera* camera = engine::Camera::main();
  if (loader == nullptr || camera == nullptr || loader->row <= 0 || loader->column <= 0) return;
  const float s = camera->orthographicSize;
  const float a = camera->aspect();
  const float scale = padding * std::min(2.0f * s * a / (static_cast<float>(loader->column) * itemGrid::NodeSize),
                                         2.0f * s / (static_cast<float>(loader->row) * itemGrid::NodeSize));
  transform()->SetLocalScale({scale, scale, 1.0f});
  transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
}

}  // namespace game
