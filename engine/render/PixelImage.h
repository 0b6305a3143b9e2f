#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/render/Rgba8.h"

namespace engine {

// A CPU copy of rendered pixels: rows top to bottom, 4 bytes per pixel in R, G, B, A
// order, straight alpha.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // Out-of-range coordinates are a caller error and throw std::out_of_range.
  [[nodiscard]] Rgba8 At(int x, int y) const;
};

// Writes the image as an 8-bit RGBA PNG. Throws std::runtime_error naming the path on
// failure; a half-written file is removed.
void WritePng(const PixelImage& image, const std::filesystem::path& path);

}  // namespace engine
