#pragma once

#include <string>

#include "engine/text/TextRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// A label drawn inside the element's rectangle through the attached TextRenderer.
//
// `font` is the game's font name: "FredokaOneRegular" is the rounded display face,
// "Arial.ttf" the plain UI face. `fontSize` is in canvas units. Rich text understands
// <b>, <i>, <color=...> and <size=...>. Horizontally the text wraps at the rectangle's
// width or overflows it; vertically it is cut at the rectangle or overflows it. With
// best fit the largest size between the minimum and the maximum at which the text fits
// the rectangle is used.
class Text final : public Graphic {
 public:
  enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class VerticalWrapMode { Truncate, Overflow };

  std::string text;
  std::string font = "Arial.ttf";
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // Canvas units at `fontSize`: the width of the longest line, unwrapped, and the
  // height when wrapped at the current width (unwrapped when it overflows). 0 without
  // a text renderer.
  [[nodiscard]] float preferredWidth();
  [[nodiscard]] float preferredHeight();
  // The size drawn with: `fontSize`, or the best fit.
  [[nodiscard]] int ResolvedFontSize();
  [[nodiscard]] TextStyle StyleAt(int size);

  void Draw(const UiDrawContext& context) override;

 private:
  [[nodiscard]] FontFace Face();
  [[nodiscard]] int BestFitSize(TextRenderer& renderer, Vec2 box, float pixelsPerUnit);

  std::string resolvedFont_;
  FontFace face_ = FontFace::Ui;
};

}  // namespace engine
