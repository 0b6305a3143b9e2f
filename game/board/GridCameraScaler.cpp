/*
 * Waits kBoardFitDelaySeconds in a routine begun by Start, then writes FittedOrthographicSize to
 * the camera; when there is no camera or no fitted size, nothing is changed.
 */
#include "game/board/GridCameraScaler.h"

#include "engine/render/Camera.h"
#include "engine/routine/Wait.h"
#include "game/board/BoardFit.h"

namespace game {

void GridCameraScaler::Start() { StartRoutine(FitAfterDelay(), "AdaptGridArea"); }

engine::Routine GridCameraScaler::FitAfterDelay() {
  co_await engine::WaitForSeconds(kBoardFitDelaySeconds);
  AdaptGridArea();
}

void GridCameraScaler::AdaptGridArea() {
  auto* camera = GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  if (const auto size = FittedOrthographicSize()) camera->orthographicSize = *size;
}

}  // namespace game
