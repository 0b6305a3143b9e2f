/*
 * Measures and draws a string inside its rect transform. Font sizes are kept in canvas units: the
 * preferred sizes are measured in them, while Draw and the best-fit search multiply by the
 * vertical screen scale and work in pixels. Draw takes its size from ResolvedFontSize, which is
 * either fontSize or the result of BestFitSize, and each path builds its style through StyleAt.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphics.h"

namespace engine {

FontFace Text::Face() {
  // Looks the face up again only when the font name differs from the one last resolved, or when
  // that one is empty.
  if (resolvedFont_ != font || resolvedFont_.empty()) {
    face_ = TextRenderer::FaceForFontName(font);
    resolvedFont_ = font;
  }
  return face_;
}

TextStyle Text::StyleAt(int size) {
  TextStyle style;
  style.face = Face();
  // Rounding to pixels can give 0 for small text on a scaled-down element, so the size is held at
  // 1 or more.
  style.size = std::max(1, size);
  style.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  style.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  style.richText = supportRichText;
  style.lineSpacing = lineSpacing;
  const float h = HorizontalFraction(alignment);
  style.horizontal = h < 0.25f ? HorizontalAlign::Left : (h < 0.75f ? HorizontalAlign::Center : HorizontalAlign::Right);
  const float v = VerticalFractionFromTop(alignment);
  style.vertical = v < 0.25f ? VerticalAlign::Top : (v < 0.75f ? VerticalAlign::Middle : VerticalAlign::Bottom);
  return style;
}

float Text::preferredWidth() {
  TextRenderer* renderer = UiGraphics::text();
  if (renderer == nullptr || text.empty()) return 0.0f;
  return renderer->PreferredWidth(text, StyleAt(fontSize));
}

float Text::preferredHeight() {
  TextRenderer* renderer = UiGraphics::text();
  if (renderer == nullptr || text.empty()) return 0.0f;
  // A width of 0 is passed when lines do not wrap, as in BestFitSize.
  const float width = horizontalOverflow == HorizontalWrapMode::Wrap ? rectTransform()->size().x : 0.0f;
  return renderer->PreferredHeight(text, StyleAt(fontSize), std::max(width, 0.0f));
}

// Binary search for the largest whole size that fits, which relies on text not getting smaller as
// its size grows.
int Text::BestFitSize(TextRenderer& renderer, Vec2 box, float pixelsPerUnit) {
  // A minimum above the maximum collapses the range to the maximum: 40 and 20 search only 20.
  int low = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
  int high = std::max(low, resizeTextMaxSize);
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  // Measured as Draw lays it out: at the pixel size in the box's pixels.
  const Vec2 pixels{box.x * pixelsPerUnit, box.y * pixelsPerUnit};
  auto fits = [&](int size) {
    // Rounded the same way as in Draw, so the size tested is the size drawn.
    const int drawn = static_cast<int>(std::lround(static_cast<float>(size) * pixelsPerUnit));
    const TextSize measured = renderer.Measure(text, StyleAt(drawn), wrap ? pixels.x : 0.0f);
    return measured.width <= pixels.x + 0.5f && measured.height <= pixels.y + 0.5f;
  };
  // Even the smallest size may be too big; it is returned all the same.
  if (!fits(low)) return low;
  while (low < high) {
    // Rounds up so that the loop ends: with low 10 and high 11 it tries 11, whereas rounding down
    // would try 10 again and again.
    const int middle = (low + high + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

int Text::ResolvedFontSize() {
  TextRenderer* renderer = UiGraphics::text();
  if (!resizeTextForBestFit || renderer == nullptr || text.empty()) return fontSize;
  RectTransform* rt = rectTransform();
  const float pixelsPerUnit = std::fabs(rt->screenMapping().scaleY);
  // An element scaled to nothing is measured at one pixel per unit, since a zero scale would
  // shrink the box to nothing.
  return BestFitSize(*renderer, rt->size(), pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f);
}

void Text::Draw(const UiDrawContext& context) {
  if (context.text == nullptr || text.empty()) return;
  RectTransform* rt = rectTransform();
  const PixelRect box = rt->ScreenRect();
  const UiScreenMapping mapping = rt->screenMapping();
  const float pixelsPerUnit = std::fabs(mapping.scaleY);
  if (box.width <= 0.0f || pixelsPerUnit <= 0.0f) return;
  const Color drawColor = DrawColor(context.alpha);
  if (drawColor.a <= 0.0f) return;
  // A font size of 20 at 1.5 pixels per unit is drawn at 30, rather than drawn at 20 and enlarged.
  TextStyle style = StyleAt(static_cast<int>(std::lround(static_cast<float>(ResolvedFontSize()) * pixelsPerUnit)));
  // The style colour is opaque because the alpha is handed over separately in `fade`.
  style.color = ToRgba8({drawColor.r, drawColor.g, drawColor.b, 1.0f});
  const Rgba8 fade = colors::kWhite.WithAlpha(drawColor.a);
  std::optional<PixelRect> clip = context.clip;
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    // Cut at the box's top and bottom only; a line may still run past the sides.
    constexpr float kWide = 1.0e6f;
    PixelRect band{box.x - kWide, box.y, box.width + 2.0f * kWide, box.height};
    if (clip) {
      const float top = std::max(band.y, clip->y);
      const float bottom = std::min(band.y + band.height, clip->y + clip->height);
      // Keeps the clip's sides and the vertical overlap of both. A band ending at 50 and a clip
      // starting at 80 would give -30, so the height is held at 0.
      band = {clip->x, top, clip->width, std::max(0.0f, bottom - top)};
    }
    clip = band;
  }
  context.text->DrawText(text, style, box, horizontalOverflow == HorizontalWrapMode::Wrap, fade, clip);
}

}  // namespace engine
