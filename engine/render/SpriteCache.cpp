/*
 * Turns SVG files into textures of the size they are drawn at and caches them per path. Load
 * parses a file once into an Entry; Draw and DrawSnapped then pick a raster from it. An upright
 * raster is scaled, turned and mirrored by the device, while on the software renderer a raster may
 * hold the turn already and be blitted straight. Cairo draws the final pixels of both kinds into
 * one shared scratch buffer, so rasters are made one at a time. A sprite that cannot be loaded or
 * rendered upright is drawn as a placeholder.
 */
#include "engine/render/SpriteCache.h"

#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// All that is cached for one path. The rasters sit in std::map nodes, whose addresses stay put
// when others are added, so references handed out by TextureFor and TurnedRaster outlast later
// insertions.
struct SpriteCache::Entry {
  Sprite sprite;
  // An owned reference, released by the destructor; null when the file did not load.
  RsvgHandle* handle = nullptr;
  // Keyed by the raster size of the sprite's longer side.
  std::map<int, Texture> rasters;
  // How often each exact size was asked for; see TextureFor.
  std::map<int, int> exactRequests;
  // Rasters of turned or mirrored quads, and how often each was asked for.
  std::map<TurnKey, Texture> turned;
  std::map<TurnKey, int> turnRequests;
  // Turned rasters that could not be made; those quads take the upright path.
  std::set<TurnKey> failedTurns;

  Entry() = default;
  // A copy would release the same handle twice.
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() {
    if (handle != nullptr) g_object_unref(handle);
  }
};

namespace {

// Longest side of an upright raster in pixels. A larger drawing is enlarged from a raster of this
// size, and a quad beyond it gets no turned raster.
constexpr int kMaxRasterSide = 4096;
// A size asked for this many times is a resting size and gets a raster of its own.
constexpr int kRequestsForExactRaster = 3;
// Sizes passed through while animating are forgotten beyond this many.
constexpr std::size_t kMaxTrackedSizes = 64;
// Size assumed for a sprite that failed to load or states no size. Being above zero, it keeps the
// divisions by pixelWidth and pixelHeight defined.
constexpr float kFallbackSvgSide = 100.0f;

// Looks at the text of the path alone. A ".." part is refused wherever it stands, so "a/../b.svg"
// fails although it would stay inside the folder.
bool IsConfinedRelativePath(const std::filesystem::path& path) {
  if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
  return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

// The SVG's own size in pixels: its width and height, or failing those its view box.
bool IntrinsicSize(RsvgHandle* handle, float& width, float& height) {
  double w = 0.0;
  double h = 0.0;
  // Fails when width and height are percentages, which have no pixel size of their own; such
  // documents go on to the view box.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0.0 && h > 0.0) {
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    return true;
  }
  gboolean hasViewBox = FALSE;
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
  if (hasViewBox && viewBox.width > 0.0 && viewBox.height > 0.0) {
    width = static_cast<float>(viewBox.width);
    height = static_cast<float>(viewBox.height);
    return true;
  }
  return false;
}

// Cairo gives premultiplied alpha; SDL blends straight alpha. In place.
void Unpremultiply(SDL_Surface* target) {
  for (int y = 0; y < target->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(target->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * target->pitch);
    for (int x = 0; x < target->w; ++x) {
      const std::uint32_t pixel = row[x];
      const std::uint32_t alpha = pixel >> 24;
      // Opaque pixels are the same in both forms, and fully clear ones have no colour to recover
      // and would divide by zero.
      if (alpha == 0 || alpha == 255) {
        if (alpha == 0) row[x] = 0u;
        continue;
      }
      // Divides the alpha back out, rounding to nearest: value 64 at alpha 128 gives (64 * 255 +
      // 64) / 128 = 128. The cap stops a channel larger than its alpha from spilling into the next
      // one.
      const auto channel = [&](int shift) {
        const std::uint32_t value = (pixel >> shift) & 0xffu;
        return std::min<std::uint32_t>(255u, (value * 255u + alpha / 2u) / alpha) << shift;
      };
      row[x] = (alpha << 24) | channel(16) | channel(8) | channel(0);
    }
  }
}

}  // namespace

SpriteCache::SpriteCache(RenderDevice& device, std::filesystem::path resourcesRoot)
    : device_(device), root_(std::move(resourcesRoot)) {}

// Defined here because the unique_ptrs in entries_ need the complete Entry type to delete it.
SpriteCache::~SpriteCache() = default;

// Rounds a size up to a multiple of a quarter of the power of two at or below it. For 100 the
// power is 64 and the step 16, giving 112. There are thus four buckets per doubling, and a raster
// is less than a quarter larger than needed until the cap applies.
int SpriteCache::SizeBucket(float pixels) {
  const int wanted = static_cast<int>(std::ceil(std::max(pixels, 1.0f)));
  // Also keeps the step below from becoming zero, which it would for sizes under 4.
  if (wanted <= 8) return 8;
  int power = 1;
  while (power * 2 <= wanted) power *= 2;
  const int step = power / 4;
  return std::min(kMaxRasterSide, (wanted + step - 1) / step * step);
}

// Returns the entry for a path, reading the file on first use. A failed load is stored as well, so
// a missing file is tried and logged once. Entries are held by pointer, so the reference stays
// valid as entries_ grows.
SpriteCache::Entry& SpriteCache::Load(const std::string& path) {
  if (auto found = entries_.find(path); found != entries_.end()) return *found->second;
  auto entry = std::make_unique<Entry>();
  entry->sprite.path = path;
  std::string failure;
  if (!IsConfinedRelativePath(path)) {
    failure = "the path must be relative to the resources folder and stay inside it";
  } else {
    const std::filesystem::path file = root_ / path;
    GError* error = nullptr;
    entry->handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (entry->handle == nullptr) {
      // The message is copied, since freeing the error frees its text.
      failure = error != nullptr ? error->message : "unreadable file";
      if (error != nullptr) g_error_free(error);
    } else if (!IntrinsicSize(entry->handle, entry->sprite.pixelWidth, entry->sprite.pixelHeight)) {
      // A readable file without a size still counts as loaded and is drawn as a 100 by 100
      // picture.
      entry->sprite.pixelWidth = kFallbackSvgSide;
      entry->sprite.pixelHeight = kFallbackSvgSide;
    }
  }
  if (failure.empty()) {
    entry->sprite.loaded = true;
  } else {
    if (entry->handle != nullptr) {
      g_object_unref(entry->handle);
      entry->handle = nullptr;
    }
    entry->sprite.pixelWidth = kFallbackSvgSide;
    entry->sprite.pixelHeight = kFallbackSvgSide;
    log::Warning("Sprite '" + path + "' could not be loaded from '" + (root_ / path).string() + "' (" + failure +
                 "); drawing a placeholder");
  }
  return *entries_.emplace(path, std::move(entry)).first->second;
}

const Sprite& SpriteCache::GetSprite(const std::string& path) { return Load(path).sprite; }

// Loads the sprite if need be, so it may be called before the first draw. A pixelsPerUnit that is
// not above zero keeps the old value, as WorldWidth and WorldHeight divide by it. Cached rasters
// stay valid because none is made from these fields.
void SpriteCache::SetMetadata(const std::string& path, float pivotX, float pivotY, float pixelsPerUnit) {
  Sprite& sprite = Load(path).sprite;
  sprite.pivotX = pivotX;
  sprite.pivotY = pivotY;
  if (pixelsPerUnit > 0.0f) sprite.pixelsPerUnit = pixelsPerUnit;
}

// Made on first use and kept: a 16 by 16 checkerboard of 4-pixel squares, magenta at the top left,
// black next to it.
const Texture& SpriteCache::Placeholder() {
  if (!placeholder_) {
    constexpr int kSide = 16;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) throw RenderDeviceError(std::string("cannot make the sprite placeholder: ") + SDL_GetError());
    for (int y = 0; y < kSide; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < kSide; ++x) row[x] = ((x / 4 + y / 4) % 2 == 0) ? 0xffff00ffu : 0xff000000u;
    }
    placeholder_.emplace(device_.CreateTexture(surface, false));
    SDL_FreeSurface(surface);
  }
  return *placeholder_;
}

// Counts each time a placeholder stands in for a sprite, whereas Placeholder alone just makes or
// returns the texture.
const Texture& SpriteCache::DrawnPlaceholder() {
  ++placeholderDraws_;
  return Placeholder();
}

// Chooses the upright raster for a sprite drawn at the given size in output pixels. Signs are
// ignored, so a mirrored sprite shares the raster of the plain one.
const Texture& SpriteCache::TextureFor(const std::string& path, float drawnWidth, float drawnHeight) {
  Entry& entry = Load(path);
  if (!entry.sprite.loaded) return DrawnPlaceholder();
  const Sprite& sprite = entry.sprite;
  // Rasterise so that the longer side matches what is drawn, keeping the SVG's aspect.
  const float scale = std::max(std::fabs(drawnWidth) / sprite.pixelWidth, std::fabs(drawnHeight) / sprite.pixelHeight);
  // A 200 by 100 sprite drawn 50 by 50 has scale max(0.25, 0.5) = 0.5 and long side 100, so its
  // raster is 100 by 50. Taking the larger ratio means that neither axis has to be enlarged at
  // that size.
  const float drawnLongSide = scale * std::max(sprite.pixelWidth, sprite.pixelHeight);
  // A sprite drawn at the size of its raster blits without scaling, several times faster
  // on the CPU renderer and sharper. Sizes in flux (a tweened scale) would rasterise every
  // frame, so they share size buckets until the same size keeps coming back.
  const int exactSide = std::clamp(static_cast<int>(std::lround(drawnLongSide)), 1, kMaxRasterSide);
  // Also finds a raster first made for a bucket whose size happens to match.
  if (auto found = entry.rasters.find(exactSide); found != entry.rasters.end()) return found->second;
  // Clearing loses counts but no rasters; a resting size merely starts counting again.
  if (entry.exactRequests.size() >= kMaxTrackedSizes) entry.exactRequests.clear();
  // Counts requests, not frames, so several sprites of one size in a frame add up. A size of 100
  // is drawn twice from the 112 bucket, and the third request makes a raster of exactly 100.
  const bool resting = ++entry.exactRequests[exactSide] >= kRequestsForExactRaster;
  return RasterAt(entry, resting ? exactSide : SizeBucket(drawnLongSide));
}

// The longer side is enough of a key, because a sprite's aspect is fixed once it is loaded.
const Texture& SpriteCache::RasterAt(Entry& entry, int longSide) {
  if (auto found = entry.rasters.find(longSide); found != entry.rasters.end()) return found->second;
  const Sprite& sprite = entry.sprite;
  const bool wide = sprite.pixelWidth >= sprite.pixelHeight;

  const float aspect = wide ? sprite.pixelHeight / sprite.pixelWidth : sprite.pixelWidth / sprite.pixelHeight;
  // Rounded up: a 96 by 32 sprite at long side 100 gets a short side of 34, not 33.
  const int shortSide = std::max(1, static_cast<int>(std::ceil(longSide * aspect)));
  const int width = wide ? longSide : shortSide;
  const int height = wide ? shortSide : longSide;

  const double identity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  // The viewport is the whole raster, so librsvg fits the document to it. If that fails, the
  // sprite is marked undrawable and later draws go to the placeholder without trying again.
  std::optional<Texture> texture = Rasterise(entry, width, height, identity, width, height, OnFailure::MarkUndrawable);
  if (!texture) return DrawnPlaceholder();
  return entry.rasters.emplace(longSide, std::move(*texture)).first->second;
}

// Renders the document through a transform into a texture of width by height pixels. The transform
// is in cairo's order (xx, yx, xy, yy, x0, y0) and maps viewport coordinates to raster pixels. A
// document that cannot be rendered is logged and gives nullopt; a surface that SDL cannot make
// throws.
std::optional<Texture> SpriteCache::Rasterise(Entry& entry, int width, int height, const double transform[6],
                                              double viewportWidth, double viewportHeight, OnFailure onFailure) {
  const Sprite& sprite = entry.sprite;
  // Cairo draws into one scratch picture kept from raster to raster (native 32-bit
  // ARGB, as the texture is made from), so a raster costs no fresh allocation of its own.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (scratch_.size() < pixels) scratch_.resize(pixels);
  // Cairo blends over what is already there, so pixels left by the previous raster would show
  // through.
  std::fill_n(scratch_.begin(), pixels, 0u);
  // The SDL and cairo surfaces are two views of scratch_, with the same pixel layout and row
  // length, so nothing is copied between them. Neither owns the memory, and freeing them leaves
  // the buffer in place.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    throw RenderDeviceError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                            " raster for sprite '" + sprite.path + "': " + SDL_GetError());
  }
  cairo_surface_t* canvas = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scratch_.data()),
                                                                CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(canvas);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, transform[0], transform[1], transform[2], transform[3], transform[4], transform[5]);
  cairo_set_matrix(cr, &matrix);
  const RsvgRectangle viewport{0.0, 0.0, viewportWidth, viewportHeight};
  GError* error = nullptr;
  const bool rendered = rsvg_handle_render_document(entry.handle, cr, &viewport, &error) != FALSE;
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush puts it into scratch_ before the pixels are read
  // directly.
  cairo_surface_flush(canvas);
  cairo_surface_destroy(canvas);
  if (!rendered) {
    log::Warning("Sprite '" + sprite.path + "' could not be drawn (" +
                 (error != nullptr ? error->message : "unknown error") + "); drawing a placeholder");
    if (error != nullptr) g_error_free(error);
    SDL_FreeSurface(surface);
    // Set for the upright raster alone. A sprite refused when turned may still render upright and
    // must not become a placeholder.
    if (onFailure == OnFailure::MarkUndrawable) entry.sprite.loaded = false;
    return std::nullopt;
  }
  Unpremultiply(surface);
  Texture texture = device_.CreateTexture(surface);
  SDL_FreeSurface(surface);
  ++rasterCount_;
  return texture;
}

// Makes a turned raster in two steps: the document is rendered upright at the quad's size, then
// that picture is painted through the turn into scratch_. Here the transform maps pixels of the
// upright picture, not document coordinates, to raster pixels.
std::optional<Texture> SpriteCache::TurnUprightPicture(Entry& entry, int width, int height, int quadWidth,
                                                       int quadHeight, const double turn[6]) {
  const Sprite& sprite = entry.sprite;
  // Needs a surface of its own, since scratch_ receives the turned result.
  cairo_surface_t* upright = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(quadWidth, 1), std::max(quadHeight, 1));
  cairo_t* picture = cairo_create(upright);
  // Stretches each axis separately to fill the quad: a 100 by 50 sprite on an 80 by 80 quad is
  // scaled by 0.8 and 1.6.
  cairo_scale(picture, static_cast<double>(quadWidth) / sprite.pixelWidth, static_cast<double>(quadHeight) / sprite.pixelHeight);
  const RsvgRectangle viewport{0.0, 0.0, sprite.pixelWidth, sprite.pixelHeight};
  GError* error = nullptr;
  const bool rendered = rsvg_handle_render_document(entry.handle, picture, &viewport, &error) != FALSE;
  cairo_destroy(picture);
  if (!rendered) {
    log::Warning("Sprite '" + sprite.path + "' could not be drawn (" +
                 (error != nullptr ? error->message : "unknown error") + "); drawing it unturned");
    if (error != nullptr) g_error_free(error);
    cairo_surface_destroy(upright);
    return std::nullopt;
  }
  cairo_surface_flush(upright);

  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (scratch_.size() < pixels) scratch_.resize(pixels);
  std::fill_n(scratch_.begin(), pixels, 0u);
  cairo_surface_t* canvas = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scratch_.data()),
                                                                CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(canvas);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, turn[0], turn[1], turn[2], turn[3], turn[4], turn[5]);
  cairo_set_matrix(cr, &matrix);
  cairo_set_source_surface(cr, upright, 0.0, 0.0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(canvas);
  cairo_surface_destroy(canvas);
  cairo_surface_destroy(upright);

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    throw RenderDeviceError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                            " raster for sprite '" + sprite.path + "': " + SDL_GetError());
  }
  // Comes after the turn, because blending neighbouring pixels while premultiplied keeps clear
  // ones from tinting the edges.
  Unpremultiply(surface);
  Texture texture = device_.CreateTexture(surface);
  SDL_FreeSurface(surface);
  ++rasterCount_;
  return texture;
}

// Finds or makes a raster with the quad's turn and mirroring drawn in. The offset from the quad's
// position to the raster's top left corner goes into left and top, in logical pixels. Null tells
// the caller to draw another way: the sprite is not loaded, the quad shows part of a picture, its
// size is out of range, this turn failed before, or it has not been asked for often enough.
const Texture* SpriteCache::TurnedRaster(Entry& entry, const TexturedQuad& quad, float outputScale, float& left,
                                         float& top, bool atOnce) {
  if (!entry.sprite.loaded || quad.source) return nullptr;
  // A flip and a negative scale cancel out, so a quad with both is not mirrored.
  const bool flipX = quad.flipX != (quad.scaleX < 0.0f);
  const bool flipY = quad.flipY != (quad.scaleY < 0.0f);
  const double width = static_cast<double>(quad.width) * std::fabs(quad.scaleX) * outputScale;
  const double height = static_cast<double>(quad.height) * std::fabs(quad.scaleY) * outputScale;
  // Quads of a few pixels (a particle at the end of its life) gain nothing from a turned
  // raster, and cairo refuses some; NaN sizes fail these tests too.
  constexpr double kSmallestTurnedSide = 4.0;
  if (!(width >= kSmallestTurnedSide) || !(height >= kSmallestTurnedSide) || width > kMaxRasterSide ||
      height > kMaxRasterSide) {
    return nullptr;
  }
  // Mirroring carries the pivot to the other side: 0.25 of a 100-pixel width is 25, or 75 when
  // flipped.
  const double pivotX = (flipX ? 1.0 - quad.pivotX : quad.pivotX) * width;
  const double pivotY = (flipY ? 1.0 - quad.pivotY : quad.pivotY) * height;
  const double radians = static_cast<double>(quad.rotationDegrees) * kDegreesToRadians;
  const double c = std::cos(radians);
  const double s = std::sin(radians);

  // Output pixels of the quad relative to its pivot, turned clockwise on screen.
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  // Turns the four corners to find the box that holds the quad. A 40 by 20 quad at 45 degrees
  // about its centre reaches from -21.2 to 21.2 on both axes; the floor makes the start -22, and
  // ceil(43.2) gives a 44 by 44 raster.
  for (const auto& [x, y] : {std::pair{-pivotX, -pivotY}, std::pair{width - pivotX, -pivotY},
                             std::pair{width - pivotX, height - pivotY}, std::pair{-pivotX, height - pivotY}}) {
    const double tx = x * c - y * s;
    const double ty = x * s + y * c;
    minX = std::min(minX, tx);
    maxX = std::max(maxX, tx);
    minY = std::min(minY, ty);
    maxY = std::max(maxY, ty);
  }
  // Whole-pixel offsets from the pivot, so a pivot on a whole output pixel puts the raster on the
  // pixel grid too.
  minX = std::floor(minX);
  minY = std::floor(minY);
  const int rasterWidth = static_cast<int>(std::ceil(maxX - minX));
  const int rasterHeight = static_cast<int>(std::ceil(maxY - minY));
  left = static_cast<float>(minX / outputScale);
  top = static_cast<float>(minY / outputScale);

  // Rounded so that nearly equal quads share a raster: sizes and pivot to whole pixels, the angle
  // to tenths of a degree. 405 and 45 degrees both give 450. The output scale needs no place in
  // the key, as the sizes already include it.
  const TurnKey key{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)),
                    static_cast<int>(std::lround(std::fmod(quad.rotationDegrees, 360.0f) * 10.0f)),
                    static_cast<int>(std::lround(pivotX)), static_cast<int>(std::lround(pivotY)), flipX, flipY};
  if (auto found = entry.turned.find(key); found != entry.turned.end()) return &found->second;
  // Spares a refused turn from being rendered and logged again at every draw.
  if (entry.failedTurns.contains(key)) return nullptr;
  // A spinning sprite brings a new angle nearly every frame; waiting for the third request avoids
  // making rasters that would be used once.
  if (!atOnce) {
    if (entry.turnRequests.size() >= kMaxTrackedSizes) entry.turnRequests.clear();
    if (++entry.turnRequests[key] < kRequestsForExactRaster) return nullptr;
  }

  // Quad pixels -> mirrored -> turned about the pivot -> raster pixels.
  cairo_matrix_t matrix;
  // Cairo applies each added step before those already in the matrix, so the calls stand in
  // reverse: a point is mirrored first, then shifted by the pivot, turned, and last moved into the
  // raster.
  cairo_matrix_init_translate(&matrix, -minX, -minY);
  cairo_matrix_rotate(&matrix, radians);
  cairo_matrix_translate(&matrix, -pivotX, -pivotY);
  if (flipX) {
    // Maps x to width - x: at width 100, x = 10 is negated to -10 and then moved to 90.
    cairo_matrix_translate(&matrix, width, 0.0);
    cairo_matrix_scale(&matrix, -1.0, 1.0);
  }
  if (flipY) {
    cairo_matrix_translate(&matrix, 0.0, height);
    cairo_matrix_scale(&matrix, 1.0, -1.0);
  }
  std::optional<Texture> texture;
  if (atOnce) {
    // librsvg refuses some turned documents outright; quads that cannot wait for a
    // resting raster turn an upright picture of themselves instead, which never fails.
    const double turn[6] = {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
    texture = TurnUprightPicture(entry, rasterWidth, rasterHeight, key.width, key.height, turn);
  } else {
    // The picture is stretched to the quad, as a scaled texture would be.
    cairo_matrix_scale(&matrix, width / entry.sprite.pixelWidth, height / entry.sprite.pixelHeight);
    const double transform[6] = {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
    texture = Rasterise(entry, rasterWidth, rasterHeight, transform, entry.sprite.pixelWidth, entry.sprite.pixelHeight,
                        OnFailure::KeepSprite);
  }
  if (!texture) {
    entry.failedTurns.insert(key);
    return nullptr;
  }
  return &entry.turned.emplace(key, std::move(*texture)).first->second;
}

// Draws a quad with the best raster at hand. When TurnedRaster returns null, the upright texture
// is used and the device does the turning and mirroring from the unchanged quad.
void SpriteCache::Draw(const std::string& path, const TexturedQuad& quad) {
  const float scale = device_.OutputScale();
  const bool turned = std::fmod(quad.rotationDegrees, 360.0f) != 0.0f || quad.flipX != (quad.scaleX < 0.0f) ||
                      quad.flipY != (quad.scaleY < 0.0f);
  if (turned && device_.IsSoftware()) {
    // The CPU renderer turns and mirrors through temporary surfaces on every draw; a
    // resting turned sprite is rasterised turned once and blitted upright instead.
    float left = 0.0f;
    float top = 0.0f;
    if (const Texture* raster = TurnedRaster(Load(path), quad, scale, left, top)) {
      DrawUpright(*raster, quad, left, top);
      return;
    }
  }
  // Sizes are passed in output pixels: a width of 50 with scaleX -1 at output scale 2 asks for
  // 100.
  const Texture& texture =
      TextureFor(path, quad.width * std::fabs(quad.scaleX) * scale, quad.height * std::fabs(quad.scaleY) * scale);
  device_.DrawTexture(texture, quad);
}

}  // namespace engine

namespace engine {

// Draws a raster from TurnedRaster. Turn, mirroring and pivot are already in its pixels, so the
// new quad has none of them and takes just the tint and clip. Its size is the raster's own divided
// by the output scale, which keeps the blit free of scaling.
void SpriteCache::DrawUpright(const Texture& raster, const TexturedQuad& quad, float left, float top) {
  const float scale = device_.OutputScale();
  TexturedQuad upright;
  upright.x = quad.x + left;
  upright.y = quad.y + top;
  upright.width = static_cast<float>(raster.Width()) / scale;
  upright.height = static_cast<float>(raster.Height()) / scale;
  upright.pivotX = 0.0f;
  upright.pivotY = 0.0f;
  upright.tint = quad.tint;
  upright.clip = quad.clip;
  device_.DrawTexture(raster, upright);
}

// Draws with size and angle rounded, so that many slightly different quads share few rasters. This
// applies to whole, loaded sprites on the software renderer; others go to Draw.
void SpriteCache::DrawSnapped(const std::string& path, const TexturedQuad& quad) {
  Entry& entry = Load(path);
  if (!device_.IsSoftware() || !entry.sprite.loaded || quad.source) {
    Draw(path, quad);
    return;
  }
  const float scale = device_.OutputScale();
  const float width = std::fabs(quad.width * quad.scaleX) * scale;
  const float height = std::fabs(quad.height * quad.scaleY) * scale;
  // Written so that NaN sizes also return here.
  if (!(width > 0.0f) || !(height > 0.0f)) return;
  TexturedQuad snapped = quad;
  // The rounded size already includes the scale, so scaleX keeps only its sign. A width of 10.3
  // with scaleX 2 at output scale 2 is 41.2 pixels, rounds to 41 and is stored as 20.5.
  snapped.width = std::max(1.0f, std::round(width)) / scale;
  snapped.height = std::max(1.0f, std::round(height)) / scale;
  snapped.scaleX = quad.scaleX < 0.0f ? -1.0f : 1.0f;
  snapped.scaleY = quad.scaleY < 0.0f ? -1.0f : 1.0f;
  constexpr float kStep = 360.0f / static_cast<float>(kSnappedTurns);
  // Whole turns are dropped first, so that the step count stays small and exact in a float.
  const long step = std::lround(std::remainder(quad.rotationDegrees, 360.0f) / kStep);
  // The remainder lies between -180 and 180, so the step can be negative. The double modulo wraps
  // it, taking -1 to kSnappedTurns - 1, and gives -90 and 270 degrees one shared raster.
  snapped.rotationDegrees = static_cast<float>((step % kSnappedTurns + kSnappedTurns) % kSnappedTurns) * kStep;
  // Tested on the snapped values, so an angle that rounds to zero needs no turned raster.
  const bool turned = snapped.rotationDegrees != 0.0f || snapped.flipX != (snapped.scaleX < 0.0f) ||
                      snapped.flipY != (snapped.scaleY < 0.0f);
  // Specks this small show no turn, and librsvg refuses some of their turned rasters.
  constexpr float kSmallestSnappedTurnSide = 8.0f;
  if (turned && std::min(width, height) >= kSmallestSnappedTurnSide) {
    float left = 0.0f;
    float top = 0.0f;
    if (const Texture* raster = TurnedRaster(entry, snapped, scale, left, top, true)) {
      DrawUpright(*raster, snapped, left, top);
      return;
    }
  }
  // Reached by unturned quads, small ones and those whose turned raster failed. Turn and mirroring
  // are dropped, so the device has a plain blit to do.
  snapped.rotationDegrees = 0.0f;
  snapped.flipX = snapped.flipY = false;
  snapped.scaleX = snapped.scaleY = 1.0f;
  const Sprite& sprite = entry.sprite;
  // From the snapped size, so that a quad keeps to one raster while its size rounds alike.
  const float fit = std::max(snapped.width * scale / sprite.pixelWidth, snapped.height * scale / sprite.pixelHeight);
  // Calls RasterAt directly, without TextureFor's counting: sizes are whole pixels by now, so each
  // gets its exact raster at once. A 100 by 100 sprite snapped to 21 pixels has fit 0.21 and long
  // side 21.
  const int longSide = std::clamp(static_cast<int>(std::lround(fit * std::max(sprite.pixelWidth, sprite.pixelHeight))), 1,
                                  kMaxRasterSide);
  device_.DrawTexture(RasterAt(entry, longSide), snapped);
}

}  // namespace engine
