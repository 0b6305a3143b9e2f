#pragma once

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

 private:
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
