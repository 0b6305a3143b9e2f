/*
 * Lays styled text out into lines, paints the lines onto one surface and draws the resulting
 * texture as a quad. DrawText converts sizes to output pixels and asks Render for a block; on a
 * cache miss Render passes the result of LayOut to Rasterise and keeps the block. The measuring
 * calls run LayOut too, but leave the cache alone. Layouts borrow their font pointers from fonts_,
 * which FontFor fills on demand and whose fonts the destructor closes, so a layout must not
 * outlive the renderer.
 */
#include "engine/text/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {

FontFamily DefaultDisplayFamily() {
  const std::string folder = "/usr/share/fonts/truetype/comfortaa/";
  // The two empty names make FontFor slant the regular or bold file for italic text.
  return {folder + "Comfortaa-Regular.ttf", folder + "Comfortaa-Bold.ttf", "", ""};
}

FontFamily DefaultUiFamily() {
  const std::string folder = "/usr/share/fonts/truetype/dejavu/";
  return {folder + "DejaVuSans.ttf", folder + "DejaVuSans-Bold.ttf", folder + "DejaVuSans-Oblique.ttf",
          folder + "DejaVuSans-BoldOblique.ttf"};
}

// One measured piece of a line, all in one style.
struct TextRenderer::Layout {
  struct Fragment {
    std::string text;
    RunStyle style;
    // Borrowed from fonts_; null when the file could not be opened.
    TTF_Font* font = nullptr;
    // From the start of the line, before Rasterise adds the alignment offset.
    float x = 0.0f;
    float width = 0.0f;
    bool space = false;
  };
  struct Line {
    std::vector<Fragment> fragments;
    // Ends at the last visible fragment: endLine removes trailing spaces first.
    float width = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    // The largest ascent among the line's fonts, so that mixed sizes share one baseline.
    int ascent = 0;
  };
  std::vector<Line> lines;
  float width = 0.0f;
  float height = 0.0f;
};

namespace {

// Counts entries, not bytes; Render evicts when it is reached.
constexpr std::size_t kTextCacheCapacity = 512;

// Zero for a null font or a failed measurement, so text that cannot be drawn takes no room.
float FragmentWidth(TTF_Font* font, const std::string& text) {
  if (font == nullptr || text.empty()) return 0.0f;
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0.0f;
  return static_cast<float>(width);
}

// Byte length of the character at `at`, read from the high bits of its lead byte: 0xC3 >> 5 is 6,
// so 2 bytes. A stray continuation byte counts as 1 and a sequence cut off by the end of the
// string is shortened, so a caller stepping through malformed text still advances and stays in
// range. `at` must be below the size.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
  return std::min(length, text.size() - at);
}

// Straight-alpha "over" of a glyph surface onto the text surface, both ARGB8888. SDL's
// own blit darkens edges when the target starts transparent.
void CompositeOver(SDL_Surface* glyphs, SDL_Surface* target, int left, int top) {
  for (int y = 0; y < glyphs->h; ++y) {
    const int ty = top + y;
    // Glyph surfaces may reach past the text surface; whatever falls outside is clipped here and
    // per column below.
    if (ty < 0 || ty >= target->h) continue;
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs->pixels) + y * glyphs->pitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
    for (int x = 0; x < glyphs->w; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= target->w) continue;
      const Uint32 src = in[x];
      const float sa = static_cast<float>(src >> 24) / 255.0f;
      // Also keeps oa above zero, which the division in blend relies on.
      if (sa <= 0.0f) continue;
      const Uint32 dst = out[tx];
      const float da = static_cast<float>(dst >> 24) / 255.0f;
      // Half-opaque white over half-opaque black gives oa = 0.5 + 0.5 * 0.5 = 0.75 and a channel
      // of 255 * 0.5 / 0.75 = 170.
      const float oa = sa + da * (1.0f - sa);
      const auto blend = [&](int shift) {
        const float s = static_cast<float>((src >> shift) & 0xff);
        const float d = static_cast<float>((dst >> shift) & 0xff);
        return static_cast<Uint32>(std::lround((s * sa + d * da * (1.0f - sa)) / oa)) << shift;
      };
      out[tx] = (static_cast<Uint32>(std::lround(oa * 255.0f)) << 24) | blend(16) | blend(8) | blend(0);
    }
  }
}

// Must hold everything that changes the raster; a style field missing here would return another
// style's texture. The vertical alignment is left out because it only moves the quad in DrawText.
std::string CacheKey(std::string_view text, const TextStyle& style, float wrapWidth) {
  std::string key(text);
  key += '\x1f';
  key += std::to_string(static_cast<int>(style.face)) + ',' + std::to_string(style.size) + ',' +
         std::to_string(style.color.r) + ',' + std::to_string(style.color.g) + ',' + std::to_string(style.color.b) +
         ',' + std::to_string(style.color.a) + ',' + (style.bold ? 'b' : '-') + (style.italic ? 'i' : '-') +
         (style.richText ? 'r' : '-') + ',' + std::to_string(static_cast<int>(style.horizontal)) + ',' +
         std::to_string(style.lineSpacing) + ',' + std::to_string(wrapWidth);
  return key;
}

}  // namespace

TextRenderer::TextRenderer(RenderDevice& device, FontFamily display, FontFamily ui)
    : device_(device), display_(std::move(display)), ui_(std::move(ui)) {
  if (TTF_Init() != 0) log::Error(std::string("Text is not drawn: cannot start the font library: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
  cache_.clear();
  // Fonts have to be closed while the library is still running, so before TTF_Quit. Entries may be
  // null for files that failed to open.
  for (auto& [key, font] : fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  TTF_Quit();
}

FontFace TextRenderer::FaceForFontName(std::string_view fontName) {
  if (fontName == "FredokaOneRegular" || fontName == "FredokaOne-Regular" || fontName == "FredokaOne-Regular.ttf") {
    return FontFace::Display;
  }
  if (fontName == "Arial.ttf" || fontName == "Arial") return FontFace::Ui;
  static std::mutex mutex;
  static std::set<std::string, std::less<>> reported;
  std::lock_guard lock(mutex);
  // The insertion succeeds only the first time a name is seen, which limits the warning to one per
  // name for the whole process, across all renderers.
  if (reported.emplace(fontName).second) {
    log::Warning("Unknown font name '" + std::string(fontName) + "'; using the UI face");
  }
  return FontFace::Ui;
}

// Chooses the file closest to the wanted style and leaves the rest to SDL_ttf's synthetic styles,
// then opens that file once per size and synthetic style. Returns null when the file cannot be
// opened.
TTF_Font* TextRenderer::FontFor(FontFace face, const RunStyle& style) {
  const FontFamily& family = face == FontFace::Display ? display_ : ui_;
  const std::string* file = &family.regular;
  int synthesised = TTF_STYLE_NORMAL;
  if (style.bold && style.italic) {
    if (!family.boldItalic.empty()) {
      file = &family.boldItalic;
    } else if (!family.bold.empty()) {
      // A real bold file is preferred and just the slant is synthesised. A separate italic file is
      // not considered for bold italic text.
      file = &family.bold;
      synthesised = TTF_STYLE_ITALIC;
    } else {
      synthesised = TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    }
  } else if (style.bold) {
    if (!family.bold.empty()) file = &family.bold; else synthesised = TTF_STYLE_BOLD;
  } else if (style.italic) {
    if (!family.italic.empty()) file = &family.italic; else synthesised = TTF_STYLE_ITALIC;
  }
  // Clamped before the key is built, so out-of-range sizes share the font of the nearest limit.
  const int size = std::clamp(style.size, 1, 1000);
  FontKey key{*file, size, synthesised};
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // Failures are remembered per file, not per size: a second size of a broken file is neither
  // tried nor reported again.
  TTF_Font* font = failedFiles_.count(*file) != 0 ? nullptr : TTF_OpenFont(file->c_str(), size);
  if (font == nullptr && failedFiles_.insert(*file).second) {
    log::Warning("Font file '" + *file + "' could not be opened (" + TTF_GetError() + "); its text is not drawn");
  }
  // The style belongs to the font object. As it is part of the key, no other request changes it
  // under a cached font.
  if (font != nullptr) TTF_SetFontStyle(font, synthesised);
  fonts_.emplace(std::move(key), font);
  return font;
}

// Breaks lines greedily. Runs are cut into space and non-space fragments; the non-space ones
// collect in `word`, even across runs, until a space, a newline or the end of the text commits
// them. So "un<b>happy</b>" is one word of two fragments and does not wrap at the tag.
TextRenderer::Layout TextRenderer::LayOut(std::string_view text, const TextStyle& style, float wrapWidth) {
  const RunStyle base{style.bold, style.italic, style.color, style.size};
  const std::vector<TextRun> runs =
      style.richText ? ParseRichText(text, base) : std::vector<TextRun>{TextRun{std::string(text), base}};
  const bool wrap = wrapWidth > 0.0f;

  Layout layout;
  Layout::Line line;
  float x = 0.0f;
  // Where in the line the last wrap came from: a wrapped line drops its leading spaces.
  bool lineFromWrap = false;
  std::vector<Layout::Fragment> word;
  float wordWidth = 0.0f;

  const auto endLine = [&](bool fromWrap) {
    // Trailing spaces would shift centred and right-aligned lines to the left.
    while (!line.fragments.empty() && line.fragments.back().space) {
      line.fragments.pop_back();
    }
    line.width = line.fragments.empty() ? 0.0f : line.fragments.back().x + line.fragments.back().width;
    layout.lines.push_back(std::move(line));
    line = {};
    x = 0.0f;
    lineFromWrap = fromWrap;
  };
  const auto place = [&](Layout::Fragment fragment) {
    if (fragment.text.empty()) return;
    fragment.x = x;
    x += fragment.width;
    line.fragments.push_back(std::move(fragment));
  };
  const auto commitWord = [&] {
    if (word.empty()) return;
    // A line holding nothing but spaces is not ended, as that would leave a blank line above the
    // word.
    const bool lineHasText = std::any_of(line.fragments.begin(), line.fragments.end(), [](const auto& f) { return !f.space; });
    // With a limit of 100, x at 70 after a space and a word 40 wide, 110 exceeds the limit and the
    // word starts the next line. A word that ends exactly at 100 stays.
    if (wrap && x + wordWidth > wrapWidth && lineHasText) endLine(true);
    if (wrap && wordWidth > wrapWidth) {
      // Too long for any line: break it between characters.
      for (Layout::Fragment& fragment : word) {
        Layout::Fragment piece{"", fragment.style, fragment.font};
        for (std::size_t at = 0; at < fragment.text.size();) {
          const std::size_t length = Utf8Length(fragment.text, at);
          const std::string candidate = piece.text + fragment.text.substr(at, length);
          // The whole piece is measured each time, because kerning makes its width differ from the
          // sum of its characters.
          const float candidateWidth = FragmentWidth(fragment.font, candidate);
          // The second half accepts a character wider than the limit on an empty line; without it
          // the loop would never advance. With a limit of 25 and characters 10 wide, "abcde"
          // becomes "ab", "cd" and "e".
          if (x + candidateWidth > wrapWidth && (!piece.text.empty() || x > 0.0f)) {
            piece.width = FragmentWidth(piece.font, piece.text);
            place(piece);
            endLine(true);
            piece.text.clear();
            // `at` has not moved, so the same character is tried again on the new line.
            continue;
          }
          piece.text = candidate;
          at += length;
        }
        // The remainder stays on the open line, where the following text continues.
        piece.width = FragmentWidth(piece.font, piece.text);
        place(piece);
      }
    } else {
      for (Layout::Fragment& fragment : word) place(std::move(fragment));
    }
    word.clear();
    wordWidth = 0.0f;
  };

  for (const TextRun& run : runs) {
    TTF_Font* font = FontFor(style.face, run.style);
    std::size_t at = 0;
    while (at < run.text.size()) {
      const char c = run.text[at];
      if (c == '\n') {
        // The pending word belongs to the line that is about to end.
        commitWord();
        endLine(false);
        ++at;
        continue;
      }
      // Other blanks, such as a no-break space, count as part of a word.
      const bool space = c == ' ' || c == '\t';
      std::size_t end = at;
      while (end < run.text.size() && run.text[end] != '\n' &&
             ((run.text[end] == ' ' || run.text[end] == '\t') == space)) {
        ++end;
      }
      Layout::Fragment fragment{run.text.substr(at, end - at), run.style, font};
      fragment.space = space;
      fragment.width = FragmentWidth(font, fragment.text);
      if (space) {
        // Committed first because the word may wrap, and the space has to follow it on the line
        // where it lands.
        commitWord();
        if (!(lineFromWrap && line.fragments.empty())) place(std::move(fragment));
      } else {
        wordWidth += fragment.width;
        word.push_back(std::move(fragment));
      }
      at = end;
    }
  }
  // The last word and line have no terminator. This also gives empty text one line, so it measures
  // one base-font line high.
  commitWord();
  endLine(false);

  // Vertical metrics: every line is as tall as its tallest font's line skip.
  TTF_Font* baseFont = FontFor(style.face, base);
  float top = 0.0f;
  for (Layout::Line& current : layout.lines) {
    int skip = 0;
    int ascent = 0;
    for (const Layout::Fragment& fragment : current.fragments) {
      if (fragment.font == nullptr) continue;
      skip = std::max(skip, TTF_FontLineSkip(fragment.font));
      ascent = std::max(ascent, TTF_FontAscent(fragment.font));
    }
    // Lines without fragments, such as those between two newlines, take the base font's height.
    if (skip == 0 && baseFont != nullptr) {
      skip = TTF_FontLineSkip(baseFont);
      ascent = TTF_FontAscent(baseFont);
    }
    current.top = top;
    current.ascent = ascent;
    // A negative spacing counts as zero, so lines never move upwards.
    current.height = static_cast<float>(skip) * std::max(style.lineSpacing, 0.0f);
    top += current.height;
    layout.width = std::max(layout.width, current.width);
  }
  // The last line needs only its own glyphs, not the spacing below it.
  if (!layout.lines.empty() && baseFont != nullptr) {
    const Layout::Line& last = layout.lines.back();
    // The descent is negative, so subtracting it adds the part below the baseline. With ascent 20,
    // descent -5 and a line squeezed to 15, the last line still gets 25 and its glyphs are not cut
    // off.
    top = last.top + std::max(last.height, static_cast<float>(last.ascent - TTF_FontDescent(baseFont)));
  }
  layout.height = baseFont == nullptr && layout.width == 0.0f ? 0.0f : top;
  return layout;
}

TextSize TextRenderer::Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
  const Layout layout = LayOut(text, style, wrapWidth);
  return {layout.width, layout.height};
}

float TextRenderer::PreferredWidth(std::string_view text, const TextStyle& style) { return Measure(text, style).width; }

// A width of zero or less turns wrapping off, as in Measure.
float TextRenderer::PreferredHeight(std::string_view text, const TextStyle& style, float width) {
  return Measure(text, style, width).height;
}

// `width` is the space the lines are aligned in and may exceed the layout's own. The surface
// rounds it up to whole pixels while the block keeps the fraction.
TextBlock TextRenderer::Rasterise(const Layout& layout, float width, HorizontalAlign align) {
  TextBlock block;
  block.width = width;
  block.height = layout.height;
  const int pixelWidth = static_cast<int>(std::ceil(width));
  const int pixelHeight = static_cast<int>(std::ceil(layout.height));
  if (pixelWidth <= 0 || pixelHeight <= 0) return block;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    log::Error(std::string("Cannot allocate a text raster: ") + SDL_GetError());
    return block;
  }
  SDL_FillRect(surface, nullptr, 0);
  bool drewAny = false;
  for (const Layout::Line& line : layout.lines) {
    const float offset = align == HorizontalAlign::Left     ? 0.0f
                         : align == HorizontalAlign::Center ? std::floor((width - line.width) / 2.0f)
                                                            : width - line.width;
    for (const Layout::Fragment& fragment : line.fragments) {
      // Skipped spaces still count, since their width is already in the x of the fragments after
      // them.
      if (fragment.font == nullptr || fragment.space || fragment.text.empty()) continue;
      const SDL_Color color{fragment.style.color.r, fragment.style.color.g, fragment.style.color.b,
                            fragment.style.color.a};
      SDL_Surface* rendered = TTF_RenderUTF8_Blended(fragment.font, fragment.text.c_str(), color);
      if (rendered == nullptr) continue;
      // CompositeOver reads each pixel as one 32-bit ARGB value, so the format has to match.
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(rendered);
      if (argb == nullptr) continue;
      // Glyph surfaces start at their own font's ascent above the baseline: in a line with ascent
      // 30, a font with ascent 18 is placed 12 pixels below the line's top.
      const int baseline = static_cast<int>(line.top) + line.ascent;
      CompositeOver(argb, surface, static_cast<int>(std::lround(offset + fragment.x)),
                    baseline - TTF_FontAscent(fragment.font));
      SDL_FreeSurface(argb);
      drewAny = true;
    }
  }
  if (drewAny) block.texture.emplace(device_.CreateTexture(surface));
  SDL_FreeSurface(surface);
  return block;
}

// Blocks sit behind unique_ptr, so rehashing does not move them; a returned reference ends when
// its entry is evicted.
const TextBlock& TextRenderer::Render(std::string_view text, const TextStyle& style, float wrapWidth) {
  std::string key = CacheKey(text, style, wrapWidth);
  if (auto found = cache_.find(key); found != cache_.end()) {
    found->second->lastUse = ++useCounter_;
    return found->second->block;
  }
  if (cache_.size() >= kTextCacheCapacity) {
    // Drop the least recently used half; texts that stay on screen are used every frame.
    std::vector<std::uint64_t> uses;
    uses.reserve(cache_.size());
    for (const auto& [cachedKey, cached] : cache_) uses.push_back(cached->lastUse);
    std::nth_element(uses.begin(), uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2), uses.end());
    // Each use has a distinct number, so with 512 entries exactly the 256 oldest fall below the
    // threshold. This runs before the new entry is added, which therefore cannot be evicted by its
    // own call.
    const std::uint64_t threshold = uses[uses.size() / 2];
    std::erase_if(cache_, [&](const auto& item) { return item.second->lastUse < threshold; });
  }
  const Layout layout = LayOut(text, style, wrapWidth);
  auto cached = std::make_unique<CachedText>();
  // Wrapped text gets the full wrap width so that its lines align within the box; a single
  // character wider than that extends it.
  cached->block = Rasterise(layout, wrapWidth > 0.0f ? std::max(wrapWidth, layout.width) : layout.width, style.horizontal);
  cached->lastUse = ++useCounter_;
  return cache_.emplace(std::move(key), std::move(cached)).first->second->block;
}

void TextRenderer::DrawText(std::string_view text, const TextStyle& style, const PixelRect& box, bool wrap, Rgba8 tint,
                            const std::optional<PixelRect>& clip) {
  // Laid out and rasterised at the output's own pixel size, then drawn back at the
  // logical size, so that the glyphs are never stretched on a high-density screen.
  const float scale = device_.OutputScale() > 0.0f ? device_.OutputScale() : 1.0f;
  TextStyle pixelStyle = style;
  // Size 15 at scale 1.5 is 22.5 and rounds to 23.
  pixelStyle.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(style.size) * scale)));
  const TextBlock& block = Render(text, pixelStyle, wrap ? box.width * scale : 0.0f);
  if (!block.texture) return;
  const float width = block.width / scale;
  const float height = block.height / scale;
  float left = box.x;
  // A wrapped raster is already aligned across the box. An unwrapped one is as wide as its text
  // and is shifted here; text 140 wide centred in a box of 100 starts 20 to the left of it.
  if (!wrap) {
    if (style.horizontal == HorizontalAlign::Center) left += (box.width - width) / 2.0f;
    if (style.horizontal == HorizontalAlign::Right) left += box.width - width;
  }
  float top = box.y;
  if (style.vertical == VerticalAlign::Middle) top += (box.height - height) / 2.0f;
  if (style.vertical == VerticalAlign::Bottom) top += box.height - height;
  TexturedQuad quad;
  // On whole output pixels, so that the raster maps one to one onto the screen.
  quad.x = std::round(left * scale) / scale;
  quad.y = std::round(top * scale) / scale;
  // Taken from the texture rather than the block, whose size may be fractional, so that one texel
  // covers one output pixel.
  quad.width = static_cast<float>(block.texture->Width()) / scale;
  quad.height = static_cast<float>(block.texture->Height()) / scale;
  quad.pivotX = 0.0f;
  quad.pivotY = 0.0f;
  quad.tint = tint;
  quad.clip = clip;
  device_.DrawTexture(*block.texture, quad);
}

}  // namespace engine
