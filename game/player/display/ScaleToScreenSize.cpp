/*
 * Stretches a sprite over more than the camera's view, once at Start, from the camera's size and
 * the screen's proportions. Width and height are scaled separately, so the sprite's own
 * proportions are not kept.
 */
#include "game/player/display/ScaleToScreenSize.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace game {

void ScaleToScreenSize::Start() {
  transform()->SetLocalScale(engine::Vec3::One());
  const engine::Camera* camera = engine::Camera::main();
  const auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (camera == nullptr || renderer == nullptr || renderer->size.x <= 0.0f || renderer->size.y <= 0.0f ||
      engine::Camera::screenHeight() <= 0) {
    engine::log::Warning("ScaleToScreenSize: \"" + gameObject()->name() + "\" has no camera or sprite size");
    return;
  }
  // orthographicSize is half the view's height, so three times it is one and a half views: a size
  // of 5 shows 10 units and gives 15. On a 1080 x 1920 screen the width is then about 8.44.
  const float height = 3.0f * camera->orthographicSize;
  const float width = height / static_cast<float>(engine::Camera::screenHeight()) *
                      static_cast<float>(engine::Camera::screenWidth());
  transform()->SetLocalScale({width / renderer->size.x, height / renderer->size.y, 1.0f});
}

}  // namespace game
