#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;
class RenderDevice;
class SpriteCache;
class TextRenderer;

// What a graphic draws with, for one canvas draw.
struct UiDrawContext {
  RenderDevice& device;
  SpriteCache* sprites;
  TextRenderer* text;
  std::optional<PixelRect> clip;
  // Opacity of the canvas groups above, 0..1.
  float alpha = 1.0f;
};

// A visible UI element: an image or a text. It draws inside its rect transform (added
// when the object has none). `color` is its own colour; `tint` is multiplied in by a
// selectable (press and disabled colours) so that the two never overwrite each other.
class Graphic : public Component {
 public:
  Color color = Color::White();
  Color tint = Color::White();
  // Whether the pointer can hit it (and so be swallowed by the UI).
  bool raycastTarget = true;

  [[nodiscard]] RectTransform* rectTransform();
  [[nodiscard]] Color DrawColor(float groupAlpha) const;
  // For colour and fade tweens.
  [[nodiscard]] ColorAccess colorAccess();

  virtual void Draw(const UiDrawContext& context) = 0;

 protected:
  void Awake() override;
};

}  // namespace engine
