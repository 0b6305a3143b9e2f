#pragma once

#include <cstdint>

struct SDL_Texture;

namespace engine {

// Owns one GPU (or software) texture of a RenderDevice; it must not outlive the device.
// Sizes are in texture pixels.
class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height) noexcept;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;

  [[nodiscard]] SDL_Texture* Native() const noexcept { return texture_; }
  [[nodiscard]] int Width() const noexcept { return width_; }
  [[nodiscard]] int Height() const noexcept { return height_; }
  // Unique in the process for every texture made (kept by moves), so caches can key on
  // it without mistaking a new texture for a destroyed one at the same address.
  [[nodiscard]] std::uint64_t Id() const noexcept { return id_; }

 private:
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t id_ = 0;
};

}  // namespace engine
