/*
 * Measures the grid from its corner nodes and the level's row and column counts, has PlaceBoard
 * turn that into a scale and a position, and writes both to the transform. Start delays this
 * through a routine.
 */
#include "game/board/GridScaler.h"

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
  auto* grid = GetComponent<itemGrid>();
  if (grid == nullptr) return;
  // The midpoint of two opposite corner nodes is the grid's centre in local coordinates, whichever
  // way the rows run. The check above that row and column exceed 0 keeps these indexes from going
  // negative.
  const engine::Vec3 first = grid->NodeLocalPosition(0, 0);
  const engine::Vec3 last = grid->NodeLocalPosition(loader->row - 1, loader->column - 1);
  const BoardExtent board{{0.5f * (first.x + last.x), 0.5f * (first.y + last.y)},
                          {static_cast<float>(loader->column) * itemGrid::NodeSize,
                           static_cast<float>(loader->row) * itemGrid::NodeSize}};
  const auto placement = PlaceBoard(*camera, FreeBoardArea(), board, padding);
  if (!placement) return;
  transform()->SetLocalScale({placement->scale, placement->scale, 1.0f});
  transform()->SetLocalPosition(placement->position);
}

}  // namespace game
