/*
 * Draws a sprite, or a flat colour when there is none, inside the element's screen rectangle.
 * Drawing narrows the box in steps: aspect fit first, then the fill amount, with the texture
 * region cut to match. Empty boxes, zero fill and zero alpha return before anything is drawn.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphics.h"

namespace engine {

Vec2 Image::preferredSize() const {
  SpriteCache* sprites = UiGraphics::sprites();
  if (sprite.empty() || sprites == nullptr) return {};
  const Sprite& info = sprites->GetSprite(sprite);
  return {info.pixelWidth, info.pixelHeight};
}

void Image::SetNativeSize() {
  const Vec2 native = preferredSize();
  if (native.x <= 0.0f || native.y <= 0.0f) return;
  RectTransform* rt = rectTransform();
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = native;
}

void Image::Draw(const UiDrawContext& context) {
  PixelRect box = rectTransform()->ScreenRect();
  if (box.width <= 0.0f || box.height <= 0.0f) return;
  if (preserveAspect) {
    const Vec2 native = preferredSize();
    if (native.x > 0.0f && native.y > 0.0f) {
      // The smaller ratio fits both sides: a 50 by 50 sprite in a 200 by 100 box gets min(4, 2) =
      // 2, so it becomes 100 by 100 and moves right by 50 to stay centred.
      const float fit = std::min(box.width / native.x, box.height / native.y);
      const float width = native.x * fit;
      const float height = native.y * fit;
      box = {box.x + (box.width - width) * 0.5f, box.y + (box.height - height) * 0.5f, width, height};
    }
  }
  const PixelRect full = box;
  UvRect source;
  if (type == Type::Filled) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    // Box and texture region shrink together, so the sprite is revealed rather than squashed. At
    // amount 0.25 and fillOrigin 1, a 200 wide box becomes 50 wide, starts 150 further right and
    // samples from 0.75 to 1.
    if (fillMethod == FillMethod::Horizontal) {
      box.width = full.width * amount;
      if (fillOrigin == 1) box.x = full.x + full.width - box.width;
      source = {fillOrigin == 1 ? 1.0f - amount : 0.0f, 0.0f, amount, 1.0f};
    } else {
      box.height = full.height * amount;
      if (fillOrigin == 0) box.y = full.y + full.height - box.height;
      source = {0.0f, fillOrigin == 0 ? 1.0f - amount : 0.0f, 1.0f, amount};
    }
  }
  const Rgba8 drawColor = ToRgba8(DrawColor(context.alpha));
  if (drawColor.a == 0) return;
  if (sprite.empty() || context.sprites == nullptr) {
    context.device.FillRect(box, drawColor, context.clip);
    return;
  }
  TexturedQuad quad;
  quad.x = box.x;
  quad.y = box.y;
  quad.width = box.width;
  quad.height = box.height;
  quad.pivotX = 0.0f;
  quad.pivotY = 0.0f;
  quad.tint = drawColor;
  if (type == Type::Filled) quad.source = source;
  quad.clip = context.clip;
  // Rasterised for the whole image, so that a part of it keeps the full image's detail.
  const float scale = context.device.OutputScale();
  const Texture& texture = context.sprites->TextureFor(sprite, full.width * scale, full.height * scale);
  context.device.DrawTexture(texture, quad);
}

}  // namespace engine
