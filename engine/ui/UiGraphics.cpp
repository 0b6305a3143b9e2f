/*
 * Holds one shared pair of borrowed pointers; Attach replaces both together, so a null argument
 * clears that one.
 */
#include "engine/ui/UiGraphics.h"

namespace engine {
namespace {

SpriteCache* gSprites = nullptr;
TextRenderer* gText = nullptr;

}  // namespace

void UiGraphics::Attach(SpriteCache* sprites, TextRenderer* text) noexcept {
  gSprites = sprites;
  gText = text;
}

SpriteCache* UiGraphics::sprites() noexcept { return gSprites; }
TextRenderer* UiGraphics::text() noexcept { return gText; }

UiGraphics::Scope::Scope(SpriteCache* sprites, TextRenderer* text) noexcept
    : previousSprites_(gSprites), previousText_(gText) {
  Attach(sprites, text);
}

// Nested scopes must end in reverse order, as each restores the pair it found.
UiGraphics::Scope::~Scope() { Attach(previousSprites_, previousText_); }

}  // namespace engine
