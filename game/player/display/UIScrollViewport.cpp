/*
 * Sets its own rectangle to a fixed size once, at Start.
 */
#include "game/player/display/UIScrollViewport.h"

#include "engine/ui/RectTransform.h"

namespace game {

void UIScrollViewport::Start() { engine::RectTransform::Of(gameObject())->sizeDelta = {720.0f, 1280.0f}; }

}  // namespace game
