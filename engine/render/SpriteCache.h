#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderDevice;

// SVG sprites under the resources folder, rasterised by librsvg at the size they are
// drawn and kept as textures of one RenderDevice (which must outlive the cache).
//
// Raster sizes are rounded up to a size bucket (at most a quarter above the drawn size),
// so a sprite that tweens its scale re-rasterises only a few times. A missing or broken
// file draws a magenta and black checker and logs one warning naming it, once per path.
// Main thread only.
class SpriteCache {
 public:
  explicit SpriteCache(RenderDevice& device, std::filesystem::path resourcesRoot = VANTARO_SOURCE_RESOURCES);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The sprite's metadata, loading the file on first use. Paths are relative to the
  // resources folder; absolute paths or ones with ".." are refused like missing files.
  [[nodiscard]] const Sprite& GetSprite(const std::string& path);
  // Overrides the default pivot and scale of a sprite (as its import settings would).
  void SetMetadata(const std::string& path, float pivotX, float pivotY, float pixelsPerUnit);

  // The texture for drawing `path` about `drawnWidth` × `drawnHeight` output pixels.
  [[nodiscard]] const Texture& TextureFor(const std::string& path, float drawnWidth, float drawnHeight);

  // Draws the sprite into `quad` (its width and height in logical pixels, pivot and
  // transform as given), rasterised for the device's output scale.
  void Draw(const std::string& path, const TexturedQuad& quad);

  // Turns a snapped draw is rounded to, evenly spaced over a full turn.
  static constexpr int kSnappedTurns = 32;
  // Draws like Draw, for quads that change size and turn every frame (particles): the
  // size is rounded to whole output pixels and the turn to one of kSnappedTurns, and
  // their rasters are made on first use, so that on the CPU renderer every such quad
  // blits upright and unscaled. A sprite thus drawn holds at most one raster per pixel
  // size and turn. Quads under 8 pixels a side are drawn unturned and unmirrored.
  void DrawSnapped(const std::string& path, const TexturedQuad& quad);

  // The bucket a drawn size in pixels is rasterised at (exposed for tests and tools).
  [[nodiscard]] static int SizeBucket(float pixels);
  [[nodiscard]] int RasterCount() const noexcept { return rasterCount_; }
  // Textures handed out as the placeholder since the cache was made: each is one draw of
  // the magenta checker, so a scene with all its art in place keeps this at 0.
  [[nodiscard]] int PlaceholderDrawCount() const noexcept { return placeholderDraws_; }

 private:
  struct Entry;
  // Drawn size and pivot in output pixels, angle in tenths of a degree, mirroring.
  struct TurnKey {
    int width;
    int height;
    int decidegrees;
    int pivotX;
    int pivotY;
    bool flipX;
    bool flipY;
    auto operator<=>(const TurnKey&) const = default;
  };
  Entry& Load(const std::string& path);
  // A raster of the whole transformed quad (rotation, flips) for a resting sprite; null
  // while the transform is still in flux or cannot be baked.
  // `atOnce` makes the raster on the first request instead of waiting for the quad to rest.
  const Texture* TurnedRaster(Entry& entry, const TexturedQuad& quad, float outputScale, float& left, float& top,
                              bool atOnce = false);
  // The upright raster whose longer side is `longSide` output pixels.
  const Texture& RasterAt(Entry& entry, int longSide);
  // Blits `raster` with its top left corner at (left, top) of the quad's pivot, unscaled.
  void DrawUpright(const Texture& raster, const TexturedQuad& quad, float left, float top);
  // Renders the SVG into `viewport` under the cairo `transform` (xx, yx, xy, yy, x0, y0)
  // into a new texture of width x height; nothing when it cannot be drawn (logged). A
  // failed upright raster marks the sprite as not drawable; a failed turned one only
  // gives way to the upright path.
  enum class OnFailure { MarkUndrawable, KeepSprite };
  std::optional<Texture> Rasterise(Entry& entry, int width, int height, const double transform[6],
                                   double viewportWidth, double viewportHeight, OnFailure onFailure);
  // A width x height raster of the sprite drawn upright at quadWidth x quadHeight pixels,
  // then painted under `turn` (quad pixels to raster pixels, as a cairo matrix).
  std::optional<Texture> TurnUprightPicture(Entry& entry, int width, int height, int quadWidth, int quadHeight,
                                            const double turn[6]);
  const Texture& Placeholder();
  // The placeholder, counted as drawn.
  const Texture& DrawnPlaceholder();

  RenderDevice& device_;
  std::filesystem::path root_;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
  std::optional<Texture> placeholder_;
  // The picture rasters are drawn into before they become textures; as large as the
  // largest raster made so far.
  std::vector<std::uint32_t> scratch_;
  int rasterCount_ = 0;
  int placeholderDraws_ = 0;
};

}  // namespace engine
