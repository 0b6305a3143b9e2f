#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "engine/text/RichText.h"

struct _TTF_Font;

namespace engine {

class RenderDevice;

enum class FontFace { Display, Ui };
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// Font files of one family. An empty bold or italic file is synthesised from regular.
struct FontFamily {
  std::string regular;
  std::string bold;
  std::string italic;
  std::string boldItalic;
};

// The rounded display face (Comfortaa) and the plain UI face (DejaVu Sans) from the
// Debian font packages.
[[nodiscard]] FontFamily DefaultDisplayFamily();
[[nodiscard]] FontFamily DefaultUiFamily();

struct TextStyle {
  FontFace face = FontFace::Ui;
  // Em size in logical pixels.
  int size = 24;
  Rgba8 color = colors::kWhite;
  bool bold = false;
  bool italic = false;
  bool richText = true;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  // Multiplies the font's own line height.
  float lineSpacing = 1.0f;
};

// Logical pixels.
struct TextSize {
  float width = 0.0f;
  float height = 0.0f;
};

// A laid-out, rasterised text. `texture` is empty for text with nothing visible.
struct TextBlock {
  std::optional<Texture> texture;
  float width = 0.0f;
  float height = 0.0f;
};

// Lays out and draws text with SDL2_ttf. Text is wrapped at word boundaries (a word
// longer than the width is broken between characters), lines are aligned inside the
// text's width, and rendered textures are cached by content. A font file that cannot
// be opened logs one warning naming it and its text is skipped. Main thread only; the
// device must outlive the renderer.
class TextRenderer {
 public:
  explicit TextRenderer(RenderDevice& device, FontFamily display = DefaultDisplayFamily(),
                        FontFamily ui = DefaultUiFamily());
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The game's font names: "FredokaOneRegular" is the display face, "Arial.ttf" the UI
  // face. Unknown names log one warning and use the UI face.
  [[nodiscard]] static FontFace FaceForFontName(std::string_view fontName);

  // Size of `text`; `wrapWidth` <= 0 means no wrapping.
  [[nodiscard]] TextSize Measure(std::string_view text, const TextStyle& style, float wrapWidth = 0.0f);
  // The width the text takes on one line per explicit line break.
  [[nodiscard]] float PreferredWidth(std::string_view text, const TextStyle& style);
  // The height the text takes when wrapped to `width`.
  [[nodiscard]] float PreferredHeight(std::string_view text, const TextStyle& style, float width);

  // The cached raster of a text; valid until the next call that renders new text.
  [[nodiscard]] const TextBlock& Render(std::string_view text, const TextStyle& style, float wrapWidth = 0.0f);

  // Draws the text inside `box`, aligned by the style, wrapped to the box's width when
  // `wrap` is set. `tint` multiplies the text's colours (its alpha fades the text).
  void DrawText(std::string_view text, const TextStyle& style, const PixelRect& box, bool wrap = true,
                Rgba8 tint = colors::kWhite, const std::optional<PixelRect>& clip = std::nullopt);

  [[nodiscard]] std::size_t CachedTextCount() const noexcept { return cache_.size(); }

  struct Layout;

 private:
  struct FontKey {
    std::string file;
    int size;
    int synthesisedStyle;
    auto operator<=>(const FontKey&) const = default;
  };
  _TTF_Font* FontFor(FontFace face, const RunStyle& style);
  Layout LayOut(std::string_view text, const TextStyle& style, float wrapWidth);
  TextBlock Rasterise(const Layout& layout, float width, HorizontalAlign align);

  RenderDevice& device_;
  FontFamily display_;
  FontFamily ui_;
  std::map<FontKey, _TTF_Font*> fonts_;
  std::set<std::string> failedFiles_;
  struct CachedText {
    TextBlock block;
    std::uint64_t lastUse = 0;
  };
  std::unordered_map<std::string, std::unique_ptr<CachedText>> cache_;
  std::uint64_t useCounter_ = 0;
};

}  // namespace engine
