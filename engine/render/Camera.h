#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// An orthographic camera looking down +z from its object's position. The screen is the
// logical canvas in pixels (top-left origin, y down); world y points up.
class Camera : public Component {
 public:
  float orthographicSize = 5.0f;  // half the visible world height
  Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool clearBackground = true;
  int depth = 0;  // cameras draw in increasing depth

  // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
  [[nodiscard]] static Camera* main();
  [[nodiscard]] static const std::vector<Camera*>& Active();

  // Screen size in logical pixels, shared by every camera; set by the window or the
  // headless renderer (720 x 1280 until then).
  static void SetScreenSize(int width, int height);
  [[nodiscard]] static int screenWidth();
  [[nodiscard]] static int screenHeight();

  [[nodiscard]] float aspect() const;
  [[nodiscard]] Vec3 ScreenToWorldPoint(Vec2 screen) const;
  [[nodiscard]] Vec2 WorldToScreenPoint(Vec3 world) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
