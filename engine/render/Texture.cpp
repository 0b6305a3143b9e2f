/*
 * Carries ownership of an SDL texture through moves and destruction, notifying RenderDevice before
 * each SDL_DestroyTexture.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <atomic>
#include <utility>

#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

// Atomic, so concurrent callers get different ids; the first is 1.
std::uint64_t NextTextureId() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

}  // namespace

Texture::Texture(SDL_Texture* texture, int width, int height) noexcept
    : texture_(texture), width_(width), height_(height), id_(NextTextureId()) {}

Texture::~Texture() {
  if (texture_ == nullptr) return;
  RenderDevice::BeforeTextureDestroyed();
  SDL_DestroyTexture(texture_);
}

// The source keeps its size and id but holds no texture, so its destructor does nothing.
Texture::Texture(Texture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)), width_(other.width_), height_(other.height_), id_(other.id_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    // Overwriting the pointer without this would leak the old texture.
    if (texture_ != nullptr) {
      RenderDevice::BeforeTextureDestroyed();
      SDL_DestroyTexture(texture_);
    }
    texture_ = std::exchange(other.texture_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
    id_ = other.id_;
  }
  return *this;
}

}  // namespace engine
