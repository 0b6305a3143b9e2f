#pragma once

namespace engine {

class SpriteCache;
class TextRenderer;

// The sprite cache and text renderer that UI elements draw and measure with. The
// presentation layer attaches the ones of its RenderDevice once it is up; without them
// images draw as flat colour boxes and texts measure as empty and draw nothing. Both
// must outlive their attachment. Main thread only.
class UiGraphics {
 public:
  static void Attach(SpriteCache* sprites, TextRenderer* text) noexcept;
  static void Detach() noexcept { Attach(nullptr, nullptr); }
  [[nodiscard]] static SpriteCache* sprites() noexcept;
  [[nodiscard]] static TextRenderer* text() noexcept;

  // Attaches for the lifetime of the scope and restores what was attached before.
  class Scope {
   public:
    Scope(SpriteCache* sprites, TextRenderer* text) noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    SpriteCache* previousSprites_;
    TextRenderer* previousText_;
  };
};

}  // namespace engine
