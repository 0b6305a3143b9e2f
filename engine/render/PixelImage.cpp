/*
 * Reads single pixels from a CPU image and writes the whole image to a PNG file through libpng.
 */
#include "engine/render/PixelImage.h"

#include <png.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace engine {

Rgba8 PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                            std::to_string(width) + " x " + std::to_string(height) + " image");
  }
  // The cast comes first so that the product is computed in size_t. In an image 4 wide, pixel (1,
  // 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 4;
  return {rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]};
}

void WritePng(const PixelImage& image, const std::filesystem::path& path) {
  // libpng trusts the given dimensions, so a short buffer would be read past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    throw std::runtime_error("cannot write PNG '" + path.string() + "': the image is empty or its size is inconsistent");
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), image.width * 4, nullptr) == 0) {
    // The message lives in the png struct, so it is copied before the cleanup.
    const std::string reason = png.message;
    png_image_free(&png);
    // The non-throwing overload keeps a failed removal from replacing the real error.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw std::runtime_error("cannot write PNG '" + path.string() + "': " + reason);
  }
}

}  // namespace engine
