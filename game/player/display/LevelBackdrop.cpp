/*
 * Builds the level's background object and keeps its sprite covering the main camera's view.
 * BuildLevelBackground adds the renderer, a bgController filled with numbered picture paths and
 * the LevelBackdrop, whose LateUpdate then sizes and centres the sprite from the camera.
 */
#include "game/player/display/LevelBackdrop.h"

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/player/display/bgController.h"

namespace game {

void LevelBackdrop::LateUpdate() {
  const engine::Camera* camera = engine::Camera::main();
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (camera == nullptr || renderer == nullptr || renderer->sprite.empty()) return;
  const float viewHeight = camera->orthographicSize * 2.0f;
  const float viewWidth = viewHeight * camera->aspect();
  // kAspect is 0.5625: a view 5 wide and 10 high (0.5) gives 5.625 x 10, while a 10 x 10 view
  // gives 10 x 17.78.
  renderer->size = viewWidth / viewHeight > kAspect ? engine::Vec2{viewWidth, viewWidth / kAspect}
                                                     : engine::Vec2{viewHeight * kAspect, viewHeight};
  const engine::Vec3 centre = camera->transform()->position();
  // Only x and y follow the camera; z stays 0, and kSortingOrder puts the sprite behind the board.
  transform()->SetPosition({centre.x, centre.y, 0.0f});
}

engine::GameObject* BuildLevelBackground() {
  engine::GameObject* background = engine::GameObject::Create("Background");
  auto* renderer = background->AddComponent<engine::SpriteRenderer>();
  renderer->sortingOrder = LevelBackdrop::kSortingOrder;
  auto* picker = background->AddComponent<bgController>();
  for (std::size_t i = 0; i < picker->levels_Bgsprite.size(); ++i) {
    // File numbers start at 1, so index 0 takes level_bg_1.
    picker->levels_Bgsprite[i] = "sprites/ui/backgrounds/level_bg_" + std::to_string(i + 1) + ".svg";
  }
  // Levels past the last band keep the first picture.
  renderer->sprite = picker->levels_Bgsprite[0];
  background->AddComponent<LevelBackdrop>();
  return background;
}

}  // namespace game
