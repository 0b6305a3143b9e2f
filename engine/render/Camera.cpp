/*
 * Lists the enabled cameras and converts between canvas pixels and world units. Both conversions
 * take their scale from orthographicSize and the shared screen height, so they undo each other in
 * x and y.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct ScreenSize {
  int width = 720;
  int height = 1280;
};

ScreenSize& Screen() {
  static ScreenSize size;
  return size;
}

std::vector<Camera*>& CameraRegistry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

Camera* Camera::main() {
  const auto& cameras = CameraRegistry();
  for (Camera* camera : cameras) {
    if (camera->gameObject()->tag() == "MainCamera") return camera;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

const std::vector<Camera*>& Camera::Active() { return CameraRegistry(); }

void Camera::OnEnable() { CameraRegistry().push_back(this); }

void Camera::OnDisable() {
  auto& cameras = CameraRegistry();
  // Removal keeps the enabling order of the others, on which the fallback in main() relies.
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

void Camera::SetScreenSize(int width, int height) {
  // At least 1, because aspect() and ScreenToWorldPoint divide by the height.
  Screen().width = std::max(1, width);
  Screen().height = std::max(1, height);
}

int Camera::screenWidth() { return Screen().width; }
int Camera::screenHeight() { return Screen().height; }

float Camera::aspect() const { return static_cast<float>(Screen().width) / static_cast<float>(Screen().height); }

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const Vec3 centre = transform()->position();
  // Height 1280 and orthographicSize 5 give 10 / 1280 = 0.0078125 units per pixel, so the top-left
  // pixel of a 720-wide canvas lies 2.8125 left of the centre and 5 above it.
  const float unitsPerPixel = 2.0f * orthographicSize / static_cast<float>(Screen().height);
  const float x = centre.x + (screen.x - 0.5f * static_cast<float>(Screen().width)) * unitsPerPixel;
  const float y = centre.y - (screen.y - 0.5f * static_cast<float>(Screen().height)) * unitsPerPixel;
  return {x, y, 0.0f};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 centre = transform()->position();
  // Needs a nonzero orthographicSize. With the same numbers this is 128 pixels per unit, and a
  // point one unit right of and above the centre lands at (488, 512).
  const float pixelsPerUnit = static_cast<float>(Screen().height) / (2.0f * orthographicSize);
  return {0.5f * static_cast<float>(Screen().width) + (world.x - centre.x) * pixelsPerUnit,
          0.5f * static_cast<float>(Screen().height) - (world.y - centre.y) * pixelsPerUnit};
}

}  // namespace engine
