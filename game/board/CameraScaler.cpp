/*
 * Fits the attached camera to the board once: Start launches a routine that waits, then applies
 * the fitted size.
 */
#include "game/board/CameraScaler.h"

#include "engine/render/Camera.h"
#include "engine/routine/Wait.h"
#include "game/board/BoardFit.h"

namespace game {

void CameraScaler::Start() { StartRoutine(FitAfterDelay(), "UpdateCameraSize"); }

engine::Routine CameraScaler::FitAfterDelay() {
  co_await engine::WaitForSeconds(kBoardFitDelaySeconds);
  UpdateCameraSize();
}

void CameraScaler::UpdateCameraSize() {
  auto* camera = GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  // Without a fitted size the camera keeps its current one.
  if (const auto size = FittedOrthographicSize()) camera->orthographicSize = *size;
}

}  // namespace game
