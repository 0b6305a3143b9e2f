/*
 * Adds up the picture heights once, at Start, skipping null entries, so a later change to the list
 * leaves the height as it is.
 */
#include "game/player/display/UIScrollContent.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIScrollContent::Start() {
  float height = 400.0f;
  for (engine::Image* image : images) {
    if (image != nullptr) height += engine::RectTransform::Of(image->gameObject())->size().y;
  }
  engine::RectTransform::Of(gameObject())->sizeDelta = {720.0f, height};
}

}  // namespace game
